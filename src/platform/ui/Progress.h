#pragma once

#include <functional>

// A progress indicator as long work drives it: shown or hidden, and a value
// in the caller's range. Either callback may be empty.
struct Progress {
    std::function<void(bool)> visible;
    std::function<void(double)> value;

    void setVisible(bool v) const
    {
        if (visible)
            visible(v);
    }
    void setValue(double v) const
    {
        if (value)
            value(v);
    }
};
