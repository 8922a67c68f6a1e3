/*
 * Reads and writes a profile file while keeping every line's raw text, so a save reproduces
 * untouched lines byte for byte. load resets the state, and parse then splits the content into a
 * preamble and sections of lines. Each public read calls Refresh, which reloads from disk unless a
 * BeginUpdate group is open. A write goes through beginWrite (reload, and refuse a damaged file
 * unless overwrite was confirmed), edits memory, and then calls endWrite. endWrite saves at once,
 * or inside a group records the change for EndUpdate. m_updateFailed and m_updateChanged carry a
 * group's outcome up to its outermost EndUpdate.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// Larger than any profile file the program writes by orders of magnitude; a bigger file is not
// one of ours and is not loaded into memory.
constexpr qint64 MaxFileSize = 1024 * 1024;

// The same blanks that QByteArray::trimmed removes, so encodeValue quotes exactly the values whose
// ends parse would cut off.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Blanks at either end would be trimmed on reading, and a value enclosed in quotes would lose
// them: such values get one more pair of quotes.
QByteArray encodeValue(const QByteArray &value)
{
    // An empty value is written as "key=" and reads back empty.
    if (value.isEmpty())
        return value;
    // The value "a" written with its quotes is stored as ""a"", and decodeValue strips only the
    // outer pair. A value " x" is stored as "" x"".
    const bool quoted = value.size() >= 2 && value.startsWith('"') && value.endsWith('"');
    if (quoted || isBlank(value.front()) || isBlank(value.back()))
        return '"' + value + '"';
    return value;
}

QByteArray decodeValue(const QByteArray &text)
{
    // A single quote character is kept as it is, because both a leading and a trailing quote are
    // needed.
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        return text.mid(1, text.size() - 2);
    return text;
}

// A line break would split the line when the file is read again, and a NUL byte makes parse reject
// the whole file.
bool lineSafe(const QByteArray &bytes)
{
    return !bytes.contains('\n') && !bytes.contains('\r') && !bytes.contains('\0');
}
} // namespace

TIniFile::TIniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
    // Loading here makes Status meaningful straight after construction.
    load();
}

TIniFile::TStatus TIniFile::Refresh()
{
    // Inside a group the reload is skipped, so writes pending in memory are not replaced by the
    // file's content.
    if (m_updateDepth == 0)
        load();
    return m_status;
}

void TIniFile::load()
{
    // Everything is reset first, so each early return leaves empty content and only the status
    // differs.
    m_preamble.clear();
    m_sections.clear();
    m_eol = "\n";
    m_bom = false;

    const QFileInfo info(m_fileName);
    // A dangling symlink does not exist, yet it is a link; it falls through to Unreadable rather
    // than Missing, so writes stay refused until overwrite is confirmed.
    if (!info.exists() && !info.isSymLink()) {
        m_status = TStatus::Missing;
        return;
    }
    QFile file(m_fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        m_status = TStatus::Unreadable;
        return;
    }
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > MaxFileSize) {
        m_status = TStatus::Corrupt;
        return;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_status = TStatus::Unreadable;
        return;
    }
    if (!parse(content)) {
        // Clears what was parsed before the failure, so a Corrupt file reads as empty.
        m_preamble.clear();
        m_sections.clear();
        m_status = TStatus::Corrupt;
        return;
    }
    m_status = TStatus::Ok;
}

bool TIniFile::parse(const QByteArray &content)
{
    if (content.contains('\0'))
        return false;
    QByteArray text = content;
    // The byte order mark is removed before parsing and remembered, so save writes it back.
    if (text.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        text.remove(0, 3);
    }
    // Only the first line decides the line ending, and save uses it for every line: a first line
    // ending in "\r\n" makes all saved lines end that way.
    const qsizetype firstNewline = text.indexOf('\n');
    if (firstNewline > 0 && text.at(firstNewline - 1) == '\r')
        m_eol = "\r\n";

    QList<QByteArray> lines = text.split('\n');
    // "a=1\n" splits into "a=1" and an empty piece. Dropping that piece keeps save from adding a
    // blank line at the end.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#')) {
            (m_sections.isEmpty() ? m_preamble : m_sections.last().lines).append({{}, {}, line});
            continue;
        }
        if (trimmed.startsWith('[')) {
            // A '[' line without a closing ']' makes the whole file Corrupt. The name between the
            // brackets is trimmed, so "[ Main ]" gives "Main".
            if (!trimmed.endsWith(']'))
                return false;
            m_sections.append({trimmed.mid(1, trimmed.size() - 2).trimmed(), line, {}});
            continue;
        }
        const qsizetype eq = trimmed.indexOf('=');
        // eq of -1 (no '=') or 0 (nothing before it) is rejected, as is a key line before any
        // section.
        if (eq <= 0 || m_sections.isEmpty())
            return false;
        const QByteArray key = trimmed.left(eq).trimmed();
        if (key.isEmpty())
            return false;
        // The value is trimmed and then loses one pair of quotes; the untouched line is kept for
        // saving.
        m_sections.last().lines.append({key, decodeValue(trimmed.mid(eq + 1).trimmed()), line});
    }
    return true;
}

bool TIniFile::save()
{
    // The content is rebuilt from raw lines, so unchanged lines keep their spelling and spacing;
    // only the line ending is made the same throughout.
    QByteArray out;
    if (m_bom)
        out += "\xEF\xBB\xBF";
    for (const TLine &l : std::as_const(m_preamble))
        out += l.raw + m_eol;
    for (const TSection &s : std::as_const(m_sections)) {
        out += s.raw + m_eol;
        for (const TLine &l : s.lines)
            out += l.raw + m_eol;
    }

    // Creates the parent directory first, so the first write into a new profile directory can open
    // the file.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The file may hold connection passwords (scrambling hides nothing).
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QSaveFile replaces the file only on commit, so a short write or a failed commit leaves the
    // old file as it was. Only a successful save sets the status to Ok, which ends a Damaged
    // state.
    if (file.write(out) != out.size() || !file.commit())
        return false;
    m_status = TStatus::Ok;
    return true;
}

TIniFile::TSection *TIniFile::findSection(const QString &section)
{
    const QByteArray name = section.toUtf8();
    for (TSection &s : m_sections) {
        // Names are compared as UTF-8 bytes; when the file holds duplicate names, the first match
        // wins.
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

TIniFile::TLine *TIniFile::findLine(TSection *s, const QString &key)
{
    if (!s)
        return nullptr;
    const QByteArray name = key.toUtf8();
    for (TLine &l : s->lines) {
        // Comment and blank lines have empty keys and never match.
        if (!l.key.isEmpty() && sameName(l.key, name))
            return &l;
    }
    return nullptr;
}

bool TIniFile::SectionExists(const QString &section)
{
    // Each read re-reads the file first (outside a group), so it sees the disk as it is now.
    Refresh();
    return findSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key)
{
    Refresh();
    return findLine(findSection(section), key) != nullptr;
}

QStringList TIniFile::Sections()
{
    Refresh();
    QStringList result;
    for (const TSection &s : std::as_const(m_sections))
        result << QString::fromUtf8(s.name);
    return result;
}

QStringList TIniFile::Keys(const QString &section)
{
    Refresh();
    QStringList result;
    if (const TSection *s = findSection(section)) {
        for (const TLine &l : s->lines) {
            if (!l.key.isEmpty())
                result << QString::fromUtf8(l.key);
        }
    }
    return result;
}

QByteArray TIniFile::ReadBytes(const QString &section, const QString &key,
                               const QByteArray &defaultValue)
{
    Refresh();
    const TLine *l = findLine(findSection(section), key);
    return l ? l->value : defaultValue;
}

QString TIniFile::ReadString(const QString &section, const QString &key,
                             const QString &defaultValue)
{
    Refresh();
    const TLine *l = findLine(findSection(section), key);
    return l ? QString::fromUtf8(l->value) : defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue)
{
    // Only a sign and the digits after it count, and anything after them is ignored. "42px" gives
    // 42, while "abc", a lone "-" or a number too large for an int gives the default.
    const QByteArray text = ReadBytes(section, key).trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    const qsizetype digitsFrom = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == digitsFrom)
        return defaultValue;
    bool ok = false;
    const int value = text.left(end).toInt(&ok);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue)
{
    // The default goes in as 1 or 0, so an absent key returns it unchanged, and "2" reads as true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::beginWrite()
{
    if (m_updateDepth == 0)
        load();
    // A refusal also marks the open group as failed, so its EndUpdate writes nothing.
    if (Damaged() && !m_overwriteConfirmed) {
        m_updateFailed = true;
        return false;
    }
    return true;
}

bool TIniFile::endWrite(bool changed)
{
    if (m_updateDepth > 0) {
        // Inside a group only the change is recorded; outside it, the file is saved only when
        // something changed.
        m_updateChanged = m_updateChanged || changed;
        return true;
    }
    return !changed || save();
}

bool TIniFile::IsValidKey(const QString &key)
{
    const QByteArray k = key.toUtf8();
    // These rules exclude names that parse would read back as a comment, a section or a different,
    // trimmed key.
    return !k.isEmpty() && lineSafe(k) && !k.contains('=') && !isBlank(k.front()) &&
           !isBlank(k.back()) && !k.startsWith('[') && !k.startsWith(';') && !k.startsWith('#');
}

bool TIniFile::WriteBytes(const QString &section, const QString &key, const QByteArray &value)
{
    const QByteArray sectionName = section.toUtf8().trimmed();
    if (!IsValidKey(key) || !lineSafe(value) || sectionName.isEmpty() || !lineSafe(sectionName) ||
        sectionName.contains(']')) {
        // An invalid input also fails the open group, even before beginWrite runs.
        m_updateFailed = true;
        return false;
    }
    if (!beginWrite())
        return false;

    TSection *s = findSection(section);
    if (!s) {
        // A new section is appended at the end of the file under the trimmed name.
        m_sections.append({sectionName, '[' + sectionName + ']', {}});
        s = &m_sections.last();
    }
    if (TLine *l = findLine(s, key)) {
        // An unchanged value leaves the file untouched.
        if (l->value == value)
            return endWrite(false);
        // The key keeps the spelling it has in the file.
        l->value = value;
        // Only this line is reformatted; its original spacing around '=' is lost.
        l->raw = l->key + '=' + encodeValue(value);
    } else {
        // After the section's last entry, so blank lines that separate sections stay in place.
        qsizetype at = s->lines.size();
        while (at > 0 && s->lines.at(at - 1).key.isEmpty() &&
               s->lines.at(at - 1).raw.trimmed().isEmpty())
            --at;
        s->lines.insert(at, {key.toUtf8(), value, key.toUtf8() + '=' + encodeValue(value)});
    }
    return endWrite(true);
}

bool TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    return WriteBytes(section, key, value.toUtf8());
}

bool TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteBytes(section, key, QByteArray::number(value));
}

bool TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteBytes(section, key, value ? "1" : "0");
}

bool TIniFile::DeleteKey(const QString &section, const QString &key)
{
    if (!beginWrite())
        return false;
    TSection *s = findSection(section);
    bool changed = false;
    if (s) {
        const QByteArray name = key.toUtf8();
        // Removes every line with the name, compared case-insensitively, so duplicates go too.
        changed = s->lines.removeIf([&](const TLine &l) {
            return !l.key.isEmpty() && sameName(l.key, name);
        }) > 0;
    }
    return endWrite(changed);
}

bool TIniFile::EraseSection(const QString &section)
{
    if (!beginWrite())
        return false;
    const QByteArray name = section.toUtf8();
    // Every section of that name goes, together with its lines and comments.
    const bool changed =
        m_sections.removeIf([&](const TSection &s) { return sameName(s.name, name); }) > 0;
    return endWrite(changed);
}

void TIniFile::BeginUpdate()
{
    // Only the outermost BeginUpdate reloads and resets the group flags; a nested one only raises
    // the depth.
    if (m_updateDepth++ == 0) {
        load();
        m_updateFailed = false;
        m_updateChanged = false;
    }
}

bool TIniFile::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate changes nothing. A nested one reports whether
    // the group has failed so far.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return !m_updateFailed;
    if (m_updateFailed) {
        // All or nothing: drop the group's other changes so memory matches the file again.
        load();
        return false;
    }
    // Saves only when some write in the group changed memory.
    return !m_updateChanged || save();
}
