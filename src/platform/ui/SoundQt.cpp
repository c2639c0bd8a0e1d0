/*
 * Plays a list of WAV files as one run of samples. readWav takes format and data out of each file,
 * play joins the data in m_buffer and lets a QAudioSink pull from it, and m_pace separately times
 * the done callback. The sink reads m_buffer while it plays, so stop ends the sink before it
 * closes the buffer, and play begins with a stop.
 */
#include "SoundQt.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

namespace {

struct Pcm {
    QAudioFormat format;
    QByteArray data;
};

// The samples of a plain PCM WAV file; an empty result for anything else.
Pcm readWav(const QString &path)
{
    Pcm pcm;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return pcm;
    const QByteArray all = f.readAll();
    if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return pcm;
    qsizetype at = 12;
    while (at + 8 <= all.size()) {
        const QByteArray id = all.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(all.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && body + 16 <= all.size()) {
            const quint16 channels = qFromLittleEndian<quint16>(all.constData() + body + 2);
            const quint32 rate = qFromLittleEndian<quint32>(all.constData() + body + 4);
            const quint16 bits = qFromLittleEndian<quint16>(all.constData() + body + 14);
            pcm.format.setSampleRate(int(rate));
            pcm.format.setChannelCount(channels);
            pcm.format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        } else if (id == "data") {
            // A declared size beyond the file's end is cut to the bytes that are there.
            pcm.data = all.mid(body, std::min<qsizetype>(size, all.size() - body));
            return pcm;
        }
        // Chunks are padded to an even length: a body of 5 bytes at 20 puts the next chunk at 26.
        at = body + size + (size % 2);
    }
    return pcm;
}

} // namespace

QtSoundOutput::QtSoundOutput() = default;

QtSoundOutput::~QtSoundOutput()
{
    // m_buffer is declared after m_sink and so destroyed before it; stopping here releases the
    // sink while its buffer still exists, and drops a pending done.
    stop();
}

void QtSoundOutput::play(const QStringList &files, std::function<void()> done)
{
    stop();
    Pcm joined;
    bool beep = false;
    for (const QString &file : files) {
        const Pcm pcm = readWav(file);
        if (pcm.data.isEmpty() || !pcm.format.isValid()) {
            beep = true;
            continue;
        }
        if (!joined.format.isValid())
            joined.format = pcm.format;
        // Our files share one format; another one would play as noise.
        if (pcm.format == joined.format)
            joined.data += pcm.data;
    }
    if (beep)
        QApplication::beep();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!joined.data.isEmpty() && !device.isNull() && device.isFormatSupported(joined.format)) {
        m_buffer.setData(joined.data);
        m_buffer.open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, joined.format);
        m_sink->start(&m_buffer);
    }
    // The pace gets the whole list, not the joined samples, so an unreadable file still counts its
    // 200 ms and done comes even if no sink was started.
    m_pace.play(files, std::move(done));
}

void QtSoundOutput::stop()
{
    m_pace.stop();
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    m_buffer.close();
}
