#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Plays sound files one after the other and tells when they are through. An
// empty entry, a file that is missing, stands for the system's beep. Play
// returns at once; done runs on the window thread when the last sound has
// ended (paced by the files' lengths, so that it comes also where no audio
// device is). A new play or stop drops the done of the one before.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(const QStringList &files, std::function<void()> done) = 0;
    virtual void stop() = 0;
};

// The output in use: the one installed (the application's, a test's
// recorder), else one that plays nothing and only paces.
SoundOutput &soundOutput();
void installSoundOutput(std::shared_ptr<SoundOutput> output);

// The length in milliseconds of a RIFF WAV file; 0 when it is none.
int wavMilliseconds(const QString &path);

// How long the files sound one after the other, in milliseconds: a beep,
// or a file that is no WAV, counts 200.
int soundMilliseconds(const QStringList &files);

// Plays nothing: waits as long as the files would sound, then says done.
class PacedSilence : public SoundOutput {
public:
    void play(const QStringList &files, std::function<void()> done) override;
    void stop() override;

private:
    // Shared with the pending wait, which may outlive the output.
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
};
