#pragma once

#include <QSaveFile>
#include <QString>

// Writing output files: the file appears only when it is complete, and every
// failure throws a CanvasError that names the file and the cause in Chinese.

QString fileWriteError(const QString &path, const QString &systemText);

class OutputFile {
public:
    explicit OutputFile(const QString &path); // opens, or throws
    QIODevice &device() { return m_file; }
    void write(const QByteArray &bytes);
    void commit(); // or throws; the old file stays when it fails

private:
    QString m_path;
    QSaveFile m_file;
};

// A name beside the target for a writer that needs a path of its own, and the
// step that puts the finished file in place.
QString temporarySibling(const QString &target);
void replaceWith(const QString &temporary, const QString &target);
