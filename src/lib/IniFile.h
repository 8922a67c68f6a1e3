#pragma once
// A profile (INI) file that behaves like the Windows profile functions the workstation settings
// were designed around: every read sees the file as it is on disk and every write goes straight
// to it. Sections, keys, comments and their order stay as written; new keys are appended to their
// section, new sections to the file. Section and key names compare case-insensitively (ASCII).
//
// Values are bytes: a scrambled value is not always valid UTF-8, so the QByteArray accessors carry
// it untouched while the QString ones read and write UTF-8. A value that starts or ends with
// blanks, or is itself enclosed in double quotes, is written inside one more pair of double quotes
// and read back without them, so every value a line can hold survives a round trip exactly.
//
// A file that cannot be read, or that holds anything but sections, key=value lines, comments and
// blank lines (a binary file, say), reads as empty, and writes to it are refused until
// ConfirmOverwrite() says that the user agreed to replace it. Files are replaced atomically and
// created readable by the owner only: they may hold connection passwords.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TIniFile
{
public:
    enum class TStatus {
        Ok,         // parsed
        Missing,    // no file yet: reads give defaults, the first write creates it
        Unreadable, // exists but cannot be opened (or is not a regular file)
        Corrupt     // read, but not a profile file
    };

    explicit TIniFile(QString fileName);

    const QString &FileName() const { return m_fileName; }
    // The state of the file at the last read or write.
    TStatus Status() const { return m_status; }
    // True when the file exists but its content could not be used.
    bool Damaged() const { return m_status == TStatus::Unreadable || m_status == TStatus::Corrupt; }
    // Re-reads the file and returns its state.
    TStatus Refresh();

    // Lets later writes replace a damaged file.
    void ConfirmOverwrite() { m_overwriteConfirmed = true; }

    bool SectionExists(const QString &section);
    bool ValueExists(const QString &section, const QString &key);
    QStringList Sections();
    QStringList Keys(const QString &section);

    QByteArray ReadBytes(const QString &section, const QString &key,
                         const QByteArray &defaultValue = QByteArray());
    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue = QString());
    // Leading blanks, an optional sign and decimal digits; the default when the key is absent or
    // holds no number that fits an int.
    int ReadInteger(const QString &section, const QString &key, int defaultValue);
    // Any integer, non-zero meaning true.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue);

    // Writes return false when nothing was written: the file is damaged and no overwrite was
    // confirmed, the file cannot be replaced, or the value holds a line break or a NUL byte (or
    // the key is not a usable key name), which a profile line cannot carry.
    bool WriteBytes(const QString &section, const QString &key, const QByteArray &value);
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool DeleteKey(const QString &section, const QString &key);
    bool EraseSection(const QString &section);

    // Groups several writes into one replacement of the file, so a reader never sees half of
    // them. Writes inside the group change memory only; EndUpdate() writes the file when every
    // write of the group succeeded and returns whether it did. When one failed, nothing of the
    // group is written. Groups nest; only the outermost one writes.
    void BeginUpdate();
    bool EndUpdate();

    // True when a key name can be stored: not empty, no '=', no line break or NUL, no blanks at
    // either end, and not starting with '[', ';' or '#'.
    static bool IsValidKey(const QString &key);

private:
    struct TLine
    {
        QByteArray key;   // empty for comments and blank lines
        QByteArray value; // the value as read (quotes removed)
        QByteArray raw;   // the line as it stands in the file
    };
    struct TSection
    {
        QByteArray name;
        QByteArray raw; // the header line as it stands in the file
        QList<TLine> lines;
    };

    void load();
    bool parse(const QByteArray &content);
    bool save();
    bool beginWrite();
    bool endWrite(bool changed);
    TSection *findSection(const QString &section);
    TLine *findLine(TSection *s, const QString &key);

    QString m_fileName;
    TStatus m_status = TStatus::Missing;
    bool m_overwriteConfirmed = false;
    QList<TLine> m_preamble; // comments and blank lines before the first section
    QList<TSection> m_sections;
    QByteArray m_eol = "\n";
    bool m_bom = false;
    int m_updateDepth = 0;
    bool m_updateFailed = false;
    bool m_updateChanged = false;
};
