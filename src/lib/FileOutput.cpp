/*
 * Every write failure is thrown as one message, and the writer is built on QSaveFile: bytes go to
 * a temporary file and reach the user's name only at Commit. SaveBytes is the one-shot form of the
 * required open, write, commit order. The remaining helpers are independent of it: they cut a
 * workbook cell's text to the cell limit, derive a new file's permissions from the umask, add a
 * default suffix, rewrite chooser filters and print UTF-8 lines.
 */
#include "FileOutput.h"

#include "Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>
#include <utility>

namespace FileOutput {

void CannotWrite(const QString &fileName, const QString &reason)
{
    // The path is shown with the platform's own separators, so the user reads it as the system
    // writes it.
    const QString name = QDir::toNativeSeparators(fileName);
    throw EError(reason.isEmpty() ? QStringLiteral("无法写入文件 %1").arg(name)
                                  : QStringLiteral("无法写入文件 %1: %2").arg(name, reason));
}

TFileWriter::TFileWriter(const QString &fileName)
    : m_fileName(fileName)
    , m_file(fileName)
{
    if (!m_file.open(QIODevice::WriteOnly))
        CannotWrite(m_fileName, m_file.errorString());
}

void TFileWriter::Write(const QByteArray &bytes)
{
    // A short write counts as a failure. A writer destroyed without Commit is discarded by
    // QSaveFile, leaving the target untouched.
    if (m_file.write(bytes) != bytes.size())
        CannotWrite(m_fileName, m_file.errorString());
}

void TFileWriter::Commit()
{
    // The temporary file is created owner-only; the user's file gets what the umask allows, as
    // any program's new file does.
    if (!QFileInfo::exists(m_fileName))
        m_file.setPermissions(NewFilePermissions());
    // If commit fails, the temporary file is not renamed over the target, so the old file
    // survives.
    if (!m_file.commit())
        CannotWrite(m_fileName, m_file.errorString());
}

void SaveBytes(const QString &fileName, const QByteArray &bytes)
{
    TFileWriter file(fileName);
    file.Write(bytes);
    file.Commit();
}

QByteArray XlsxText(const QString &text)
{
    // A 40000-character text keeps 32767 characters, or 32766 when the 32767th is a high
    // surrogate, so the pair is dropped whole.
    if (text.size() <= MaxXlsxCellChars)
        return text.toUtf8();
    qsizetype keep = MaxXlsxCellChars;
    // Cutting between the halves of a surrogate pair would leave half a character.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep).toUtf8();
}

QString WithDefaultSuffix(const QString &fileName, const QString &suffix)
{
    // An empty name is returned as is. "report" with "xlsx" becomes "report.xlsx"; "report.csv" is
    // kept. "my.notes" also counts as having a suffix.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

QFileDevice::Permissions NewFilePermissions()
{
    // The umask can only be read by setting it, so it is set to 0 and restored at once. A umask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
    };
    for (const auto &[bit, perm] : bits)
        if (mode & bit)
            p |= perm;
    return p;
}

QString ChooserFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are read in pairs of description and patterns, and a trailing description without
    // patterns is dropped. "网页文件(*.htm;*.html)|*.htm;*.html" becomes "网页文件 (*.htm *.html)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // A description that already shows its patterns ("网页文件(*.htm;*.html)") loses them:
        // the chooser adds the list once.
        QString description = parts[i].trimmed();
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            // Only a parenthesis holding a '*' is stripped, so "报表(新)" keeps its text.
            if (open > 0 && description.indexOf(QLatin1Char('*'), open) > open)
                description = description.left(open).trimmed();
        }
        entries << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

void PrintLine(FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace FileOutput
