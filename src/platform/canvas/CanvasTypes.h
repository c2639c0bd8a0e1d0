#pragma once

#include "platform/base/AppError.h"

#include <QColor>
#include <QString>

// Lengths on the canvas are twips; dialogs show centimetres.
inline constexpr double TwipsPerCm = 566.9291;
inline constexpr double TwipsPerPoint = 20.0;
inline constexpr double TwipsPerInch = 1440.0;
// Line weights are given in screen pixels at 96 dpi.
inline constexpr double TwipsPerLineWeight = 15.0;

// The numbers are the ones the report generators pass.
// The smallest size (points) the layout sets a text at to fit its box; past
// it the text wraps.
constexpr double kSmallestTextPoints = 6.0;

enum class CanvasAlign { Left = 0, Right = 1, Center = 2 };
enum class CanvasVAlign { Top = 0, Middle = 1, Bottom = 2 };
enum class CanvasBackStyle { Transparent = 0, Opaque = 1 };
// 1 solid and 3 dotted, as the dialogs' line samples give them; every other
// number draws dashed.
enum class CanvasLineStyle { Solid = 1, Dash = 2, Dot = 3 };
enum class CanvasShapeType { Rectangle = 0, Ellipse = 1, RoundRect = 2 };

// A font as the reports name it: the Windows face names stay as given and are
// mapped to installed faces only when painting.
struct CanvasFont {
    QString Name = QStringLiteral("宋体");
    double Size = 9.0; // points, fractions allowed
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;

    bool operator==(const CanvasFont &) const = default;
};

// A failure of the canvas or one of its outputs; the message is for the user.
class CanvasError : public AppError {
public:
    using AppError::AppError;
};
