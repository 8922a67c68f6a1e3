/*
 * Stores one field's column compactly: a null flag per row and one typed vector chosen from the
 * field type, with text kept as length-prefixed UTF-8 in a single byte arena that rows address by
 * 32-bit offsets. Appends of a kind the column does not hold pass through set, which converts the
 * value as a QVariant. Dates are kept as Julian day numbers, and date-times as milliseconds
 * counted from Julian day zero. ASCII case-folding compare, substring and LIKE matching on UTF-8
 * byte views follow.
 */
#include "DataSetStore.h"

#include "Database.h"

#include <cstring>

namespace {
constexpr qint64 MsPerDay = 86400000;

// Booleans and dates fit in 32 bits, a date being its Julian day. LargeInt and DateTime need 64
// bits, and Unknown falls back to QVariant. The trailing return covers out-of-range enum values.
TDataSet::Store::Repr reprOf(TFieldType t)
{
    using R = TDataSet::Store::Repr;
    switch (t) {
    case TFieldType::Integer:
    case TFieldType::Boolean:
    case TFieldType::Date: return R::Int32;
    case TFieldType::LargeInt:
    case TFieldType::DateTime: return R::Int64;
    case TFieldType::Float: return R::Double;
    case TFieldType::String:
    case TFieldType::Memo: return R::Text;
    case TFieldType::Blob: return R::Blob;
    case TFieldType::Unknown: return R::Var;
    }
    return R::Var;
}
} // namespace

TDataSet::Store::Store(TFieldType t) : type(t), repr(reprOf(t)) {}

qint64 TDataSet::Store::EncodeDateTime(const QDateTime &dt)
{
    return EncodeDateTime(dt.date(), dt.time());
}

qint64 TDataSet::Store::EncodeDateTime(const QDate &date, const QTime &time)
{
    // Day 2 at one second past midnight gives 2*86400000+1000 = 172801000.
    return date.toJulianDay() * MsPerDay + time.msecsSinceStartOfDay();
}

QDateTime TDataSet::Store::DecodeDateTime(qint64 v)
{
    // Floor division keeps the time of day non-negative: for v = -1 the day is
    // (-1-86400000+1)/86400000 = -1 and the time is 86399999 ms, where plain division would give
    // day 0 and a negative time.
    const qint64 day = v >= 0 ? v / MsPerDay : (v - MsPerDay + 1) / MsPerDay;
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(v - day * MsPerDay)));
}

void TDataSet::Store::reserve(qint64 n)
{
    nulls.reserve(size_t(n));
    switch (repr) {
    case Repr::Int32: i32.reserve(size_t(n)); break;
    case Repr::Int64: i64.reserve(size_t(n)); break;
    case Repr::Double: dbl.reserve(size_t(n)); break;
    case Repr::Text: offs.reserve(size_t(n)); break;
    case Repr::Blob: blobs.reserve(size_t(n)); break;
    case Repr::Var: vars.reserve(size_t(n)); break;
    }
}

// The extra byte count is reserved only for text columns, since only they use the arena.
void TDataSet::Store::reserve(qint64 n, size_t textBytes)
{
    reserve(n);
    if (repr == Repr::Text)
        arena.reserve(textBytes);
}

namespace {
// Shrinking copies the whole column, so it is worth it only when the slack is both a large share
// of the column and a noticeable amount of memory; doubling growth alone leaves at most as much
// slack as data.
template<typename C> void shrinkIfSlack(C &c, size_t elementBytes)
{
    constexpr size_t MinSlackBytes = 256 * 1024;
    const size_t slack = c.capacity() - c.size();
    // Example: an int32 column holding 1,000,000 values with a capacity of 2,000,000 has 1,000,000
    // slack. That is more than half its size and 4 MB of memory, so it is shrunk.
    if (slack * 2 > c.size() && slack * elementBytes > MinSlackBytes)
        c.shrink_to_fit();
}
} // namespace

void TDataSet::Store::compact()
{
    shrinkIfSlack(nulls, 1); // bits, counted generously
    shrinkIfSlack(i32, sizeof(qint32));
    shrinkIfSlack(i64, sizeof(qint64));
    shrinkIfSlack(dbl, sizeof(double));
    shrinkIfSlack(offs, sizeof(quint32));
    shrinkIfSlack(arena, 1);
    shrinkIfSlack(blobs, sizeof(QByteArray));
    shrinkIfSlack(vars, sizeof(QVariant));
}

// Copies the existing values into the 64-bit vector and frees the 32-bit one. The column then
// stays 64-bit, so widening happens at most once per column.
void TDataSet::Store::widen()
{
    i64.assign(i32.begin(), i32.end());
    i32.clear();
    i32.shrink_to_fit();
    repr = Repr::Int64;
}

void TDataSet::Store::putText(std::string_view v, quint32 *offset)
{
    // Offsets are 32-bit, so the whole entry (the text plus a length prefix of up to 5 bytes) must
    // end below that limit. The check runs before anything is written, so the arena is unchanged
    // when it throws.
    if (arena.size() + v.size() + 5 > 0xFFFFFFF0u)
        throw EDataSetError(QStringLiteral("数据集的文本超过了 4GB"));
    *offset = quint32(arena.size());
    // The length is stored 7 bits per byte, low bits first, with the high bit set while more bytes
    // follow. A length of 300 becomes 0xAC 0x02, and lengths below 128 take one byte.
    quint64 len = v.size();
    do {
        unsigned char b = len & 0x7F;
        len >>= 7;
        if (len)
            b |= 0x80;
        arena.push_back(char(b));
    } while (len);
    arena.append(v.data(), v.size());
}

std::string_view TDataSet::Store::textAt(qint64 row) const
{
    // Null rows and non-text columns yield an empty view.
    if (repr != Repr::Text || nulls[size_t(row)])
        return {};
    const char *p = arena.data() + offs[size_t(row)];
    quint64 len = 0;
    int shift = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        len |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            break;
        shift += 7;
    }
    // The view points into the arena and is valid only until the arena next grows.
    return {p, size_t(len)};
}

void TDataSet::Store::appendNull()
{
    // Every append pushes to the value vector as well as to nulls, so a row has the same index in
    // both.
    nulls.push_back(true);
    switch (repr) {
    case Repr::Int32: i32.push_back(0); break;
    case Repr::Int64: i64.push_back(0); break;
    case Repr::Double: dbl.push_back(0); break;
    case Repr::Text: offs.push_back(0); break;
    case Repr::Blob: blobs.emplace_back(); break;
    case Repr::Var: vars.emplace_back(); break;
    }
}

void TDataSet::Store::appendInt(qint64 v)
{
    nulls.push_back(false);
    switch (repr) {
    case Repr::Int32:
        // The first value outside 32 bits, such as 3000000000 in an Integer column, widens the
        // whole column before it is stored.
        if (v < INT32_MIN || v > INT32_MAX) {
            widen();
            i64.push_back(v);
        } else {
            i32.push_back(qint32(v));
        }
        break;
    case Repr::Int64: i64.push_back(v); break;
    case Repr::Double: dbl.push_back(double(v)); break;
    case Repr::Text: {
        const QByteArray t = QByteArray::number(v);
        offs.push_back(0);
        putText(std::string_view(t.constData(), size_t(t.size())), &offs.back());
        break;
    }
    case Repr::Blob: blobs.push_back(QByteArray::number(v)); break;
    case Repr::Var: vars.emplace_back(v); break;
    }
}

void TDataSet::Store::appendDouble(double v)
{
    if (repr == Repr::Double) {
        nulls.push_back(false);
        dbl.push_back(v);
    } else if (repr == Repr::Int32 || repr == Repr::Int64) {
        // Integer-kind columns round the value, so 2.6 is stored as 3.
        appendInt(qRound64(v));
    } else {
        appendVariant(v);
    }
}

void TDataSet::Store::appendText(std::string_view v)
{
    if (repr == Repr::Text) {
        nulls.push_back(false);
        offs.push_back(0);
        putText(v, &offs.back());
        return;
    }
    appendVariant(QString::fromUtf8(v.data(), qsizetype(v.size())));
}

void TDataSet::Store::appendBlob(const QByteArray &v)
{
    if (repr == Repr::Blob) {
        nulls.push_back(false);
        blobs.push_back(v);
        return;
    }
    // Bytes arriving for a column that is not a blob column are treated as UTF-8 text.
    appendText(std::string_view(v.constData(), size_t(v.size())));
}

void TDataSet::Store::appendVariant(const QVariant &v)
{
    // The placeholder row has to exist first, because set writes into an existing index.
    appendNull();
    set(size() - 1, v);
}

void TDataSet::Store::set(qint64 row, const QVariant &v)
{
    const size_t r = size_t(row);
    // A null write only sets the flag; the old value stays in its slot and is ignored by get and
    // textAt.
    if (!v.isValid() || v.isNull()) {
        nulls[r] = true;
        return;
    }
    nulls[r] = false;
    switch (repr) {
    case Repr::Int32:
    case Repr::Int64: {
        qint64 n;
        // Dates become Julian days and date-times become encoded milliseconds; every other kind
        // goes through toLongLong, so a boolean is stored as 0 or 1.
        if (type == TFieldType::Date)
            n = v.toDate().toJulianDay();
        else if (type == TFieldType::DateTime)
            n = EncodeDateTime(v.toDateTime());
        else
            n = v.toLongLong();
        // An edit can widen the column just as an append can.
        if (repr == Repr::Int32 && (n < INT32_MIN || n > INT32_MAX))
            widen();
        if (repr == Repr::Int32)
            i32[r] = qint32(n);
        else
            i64[r] = n;
        break;
    }
    case Repr::Double: dbl[r] = v.toDouble(); break;
    case Repr::Text: {
        const QByteArray t = v.toString().toUtf8();
        // An edit writes the new text at the arena's end; the old bytes stay until the set is
        // reloaded, which keeps every other row's offset valid.
        putText(std::string_view(t.constData(), size_t(t.size())), &offs[r]);
        break;
    }
    case Repr::Blob: blobs[r] = v.toByteArray(); break;
    case Repr::Var: vars[r] = v; break;
    }
}

QVariant TDataSet::Store::get(qint64 row) const
{
    const size_t r = size_t(row);
    if (nulls[r])
        return {};
    switch (repr) {
    case Repr::Int32:
    case Repr::Int64: {
        const qint64 n = intAt(row);
        switch (type) {
        case TFieldType::Date: return QDate::fromJulianDay(n);
        case TFieldType::DateTime: return DecodeDateTime(n);
        case TFieldType::Boolean: return n != 0;
        // Integer values come back as int while the column is 32-bit and as qint64 once it has
        // been widened. A Boolean is true for any nonzero value.
        case TFieldType::Integer: return repr == Repr::Int32 ? QVariant(int(n)) : QVariant(n);
        default: return n;
        }
    }
    case Repr::Double: return dbl[r];
    case Repr::Text: {
        const std::string_view t = textAt(row);
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    case Repr::Blob: return blobs[r];
    case Repr::Var: return vars[r];
    }
    return {};
}

qint64 TDataSet::Store::memory() const
{
    // Measures capacity, not size, so reserved slack counts. Text bytes left behind by edits also
    // stay in the arena's total. QVariant cells count only their own size.
    qint64 bytes = qint64(nulls.capacity() / 8);
    bytes += qint64(i32.capacity() * sizeof(qint32) + i64.capacity() * sizeof(qint64)
                    + dbl.capacity() * sizeof(double) + offs.capacity() * sizeof(quint32)
                    + arena.capacity());
    for (const QByteArray &b : blobs)
        bytes += qint64(sizeof(QByteArray)) + b.capacity();
    bytes += qint64(vars.capacity() * sizeof(QVariant));
    return bytes;
}

// ---------------------------------------------------------------------------------------------

int CompareTextNoCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded, and bytes compare unsigned, so "B" against "a" compares 98
    // with 97 and gives 1. When one text is a prefix of the other, the shorter one sorts first.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y) {
            if (x >= 'A' && x <= 'Z')
                x += 32;
            if (y >= 'A' && y <= 'Z')
                y += 32;
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {
inline unsigned char fold(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? u + 32 : u;
}
} // namespace

bool ContainsNoCase(std::string_view text, std::string_view needle)
{
    const size_t n = needle.size();
    // An empty needle matches any text, including empty text.
    if (n == 0)
        return true;
    if (text.size() < n)
        return false;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    // End is one past the last possible start: a 5-byte text and a 2-byte needle give starts 0 to
    // 3.
    const auto *end = p + (text.size() - n + 1);
    const unsigned char first = fold(needle[0]);
    auto rest = [&](const unsigned char *at) {
        for (size_t k = 1; k < n; ++k)
            if (fold(char(at[k])) != fold(needle[k]))
                return false;
        return true;
    };
    // A first byte without a case (digits, CJK lead bytes) lets memchr skip ahead.
    if (first < 'a' || first > 'z') {
        while (p < end) {
            p = static_cast<const unsigned char *>(std::memchr(p, first, size_t(end - p)));
            if (!p)
                return false;
            if (rest(p))
                return true;
            ++p;
        }
        return false;
    }
    // The lowercase and uppercase forms of the needle's first letter are the only bytes a match
    // can start with.
    const unsigned char upper = first - 32;
    for (; p < end; ++p)
        if ((*p == first || *p == upper) && rest(p))
            return true;
    return false;
}

namespace {

// Matches by backtracking. A run of '%' or '*' matches any span, including an empty one, and is
// tried at every remaining text position. Other characters compare after ASCII folding, and no
// wildcard stands for exactly one character.
bool likeFrom(std::string_view t, size_t ti, std::string_view p, size_t pi)
{
    while (pi < p.size()) {
        const char pc = p[pi];
        if (pc == '%' || pc == '*') {
            while (pi < p.size() && (p[pi] == '%' || p[pi] == '*'))
                ++pi;
            if (pi == p.size())
                return true;
            for (size_t k = ti; k <= t.size(); ++k)
                if (likeFrom(t, k, p, pi))
                    return true;
            return false;
        }
        if (ti >= t.size() || fold(t[ti]) != fold(pc))
            return false;
        ++ti;
        ++pi;
    }
    // Without a trailing wildcard the whole text must be used up: "ab" does not match "abc", while
    // "A%" matches "abc".
    return ti == t.size();
}
} // namespace

bool LikeMatch(std::string_view text, std::string_view pattern)
{
    // The usual "%word%" is a plain substring search.
    if (pattern.size() >= 2 && pattern.front() == '%' && pattern.back() == '%'
        && pattern.substr(1, pattern.size() - 2).find_first_of("%*") == std::string_view::npos) {
        // "%%" leaves an empty needle and so matches every text.
        return ContainsNoCase(text, pattern.substr(1, pattern.size() - 2));
    }
    return likeFrom(text, 0, pattern, 0);
}
