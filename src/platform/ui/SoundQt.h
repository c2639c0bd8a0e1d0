#pragma once

#include "Sound.h"

#include <QBuffer>
#include <memory>

class QAudioSink;

// The application's sound output: a value's WAV files joined into one
// buffer and played through Qt Multimedia, paced by the files' lengths (a
// sink's own end notice comes late, or never without an audio device). A
// missing file gives the system's beep. Without an audio device nothing
// sounds and the pacing goes on.
class QtSoundOutput : public SoundOutput {
public:
    QtSoundOutput();
    ~QtSoundOutput() override;
    void play(const QStringList &files, std::function<void()> done) override;
    void stop() override;

private:
    std::unique_ptr<QAudioSink> m_sink;
    QBuffer m_buffer;
    PacedSilence m_pace;
};
