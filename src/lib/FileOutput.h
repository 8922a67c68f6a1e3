#pragma once
// Writing the files the exports produce and the lines the command-line tools print: a file is
// written under a temporary name and put in place only when complete, so a failure half-way
// leaves the old file intact; every failure is the one message "无法写入文件 ...".
// Also the small naming rules of the save choosers, shared by the list and report exports.

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <cstdio>

namespace FileOutput {

// Throws EError "无法写入文件 <file>" or, with a reason, "无法写入文件 <file>: <reason>".
[[noreturn]] void CannotWrite(const QString &fileName, const QString &reason = QString());

// A file written piece by piece, so a long export never holds the whole text in memory.
class TFileWriter
{
public:
    explicit TFileWriter(const QString &fileName); // throws when the file cannot be created
    void Write(const QByteArray &bytes);
    void Commit(); // puts the file in place; throws when it cannot

private:
    QString m_fileName;
    QSaveFile m_file;
};

void SaveBytes(const QString &fileName, const QByteArray &bytes);

// A workbook cell holds at most this many characters; longer text is refused by the writer.
constexpr qsizetype MaxXlsxCellChars = 32767;
// The text of a workbook cell as UTF-8, cut to what a cell holds.
QByteArray XlsxText(const QString &text);

// What a new file of the user's gets: read and write for all, less the process's umask.
QFileDevice::Permissions NewFilePermissions();

// A file name with the suffix added when it has none.
QString WithDefaultSuffix(const QString &fileName, const QString &suffix);
// A chooser filter "描述|*.a;*.b[|描述|*.c...]" in the form the file chooser takes.
QString ChooserFilter(const QString &filter);

// Writes the text and a line break as UTF-8 to stdout or stderr.
void PrintLine(FILE *stream, const QString &text);

} // namespace FileOutput
