#pragma once

#include "platform/files/FileBeside.h"

#include <QFile>
#include <QString>

// Writing output files: the file appears only when it is complete, and every
// failure throws a CanvasError that names the file and the cause in Chinese.

// systemText, the system's own words, goes to the log; systemCode, the
// system's error number (0: none), says the cause.
QString fileWriteError(const QString &path, const QString &systemText, int systemCode = 0);
// The same for a writer that gives its own cause in words: what is seen on
// the disk (a missing folder, no permission) is told first, as for the
// other outputs; otherwise the writer's cause.
QString fileWriteFailure(const QString &path, const QString &writerCause);

// Built beside path and moved onto it at commit: a link standing at path by
// then is replaced, never followed, so that the file written is the one
// named (the output gate gives the end of every link).
class OutputFile {
public:
    explicit OutputFile(const QString &path); // opens, or throws
    QIODevice &device() { return m_file; }
    void write(const QByteArray &bytes);
    void commit(); // or throws; the old file stays when it fails

private:
    QString m_path;
    FileBeside m_beside;
    QFile m_file;
};
