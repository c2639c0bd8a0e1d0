/*
 * Keeps the program's one sound output and works out how long WAV files sound. g_output starts
 * empty and is filled either by installSoundOutput or, on first use, with a PacedSilence. That
 * class sums the lengths through soundMilliseconds and waits once for the total; a counter shared
 * with the timer tells whether its callback is still wanted.
 */
#include "Sound.h"

#include <QFile>
#include <QTimer>
#include <QtEndian>

namespace {
std::shared_ptr<SoundOutput> g_output;
} // namespace

SoundOutput &soundOutput()
{
    if (!g_output)
        g_output = std::make_shared<PacedSilence>();
    return *g_output;
}

void installSoundOutput(std::shared_ptr<SoundOutput> output)
{
    // Stopping the old output first drops its pending done. After a null install the next
    // soundOutput call makes a new PacedSilence.
    if (g_output)
        g_output->stop();
    g_output = std::move(output);
}

int wavMilliseconds(const QString &path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return 0;
    quint32 byteRate = 0;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8)
            break;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fmt ")) {
            const QByteArray fmt = f.read(size);
            if (fmt.size() >= 12)
                byteRate = qFromLittleEndian<quint32>(fmt.constData() + 8);
            if (size % 2)
                f.read(1);
        } else if (chunk.startsWith("data")) {
            // espeak-ng writes an unknown length as 0x7ffff000 when it streams.
            const qint64 bytes = std::min<qint64>(size, f.size() - f.pos());
            // 88200 bytes at 44100 bytes a second give 2000 ms; a data chunk before any fmt chunk
            // gives 0.
            return byteRate ? int(bytes * 1000 / byteRate) : 0;
        } else {
            f.seek(f.pos() + size + (size % 2));
        }
    }
    return 0;
}

int soundMilliseconds(const QStringList &files)
{
    int ms = 0;
    for (const QString &file : files) {
        const int len = wavMilliseconds(file);
        ms += len > 0 ? len : 200;
    }
    return ms;
}

void PacedSilence::play(const QStringList &files, std::function<void()> done)
{
    const int ms = soundMilliseconds(files);
    // The timer keeps this number, so a later play or stop makes its comparison fail.
    const quint64 generation = ++*m_generation;
    QTimer::singleShot(ms, [counter = m_generation, generation, done = std::move(done)] {
        if (generation == *counter && done)
            done();
    });
}

void PacedSilence::stop()
{
    ++*m_generation;
}
