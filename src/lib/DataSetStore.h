#pragma once
// Column storage of TDataSet (internal). One store per field: integers, doubles, dates as day
// numbers, date-times as milliseconds, text as length-prefixed UTF-8 in one arena per column.

#include "DataSet.h"

#include <string>
#include <string_view>

class TDataSet::Store
{
public:
    enum class Repr { Int32, Int64, Double, Text, Blob, Var };

    explicit Store(TFieldType type);

    TFieldType type;
    Repr repr;

    qint64 size() const { return qint64(nulls.size()); }
    void reserve(qint64 n);
    // The same, with room for that many bytes of text in a text column.
    void reserve(qint64 n, size_t textBytes);
    size_t textBytes() const { return arena.size(); }
    // Gives back the growth slack once a load is complete.
    void compact();
    bool isNull(qint64 row) const { return nulls[size_t(row)]; }

    void appendNull();
    void appendInt(qint64 v);
    void appendDouble(double v);
    void appendText(std::string_view v);
    void appendBlob(const QByteArray &v);
    void appendVariant(const QVariant &v);

    // Writes a value already converted to the field's type (invalid = null).
    void set(qint64 row, const QVariant &v);
    QVariant get(qint64 row) const;

    qint64 intAt(qint64 row) const
    {
        return repr == Repr::Int32 ? i32[size_t(row)] : i64[size_t(row)];
    }
    double doubleAt(qint64 row) const
    {
        if (repr == Repr::Double)
            return dbl[size_t(row)];
        if (repr == Repr::Int32 || repr == Repr::Int64)
            return double(intAt(row));
        return 0;
    }
    std::string_view textAt(qint64 row) const;
    qint64 memory() const;

    static qint64 EncodeDateTime(const QDateTime &dt);
    static qint64 EncodeDateTime(const QDate &date, const QTime &time);
    static QDateTime DecodeDateTime(qint64 v);

private:
    void widen();
    void putText(std::string_view v, quint32 *offset);

    std::vector<bool> nulls;
    std::vector<qint32> i32;
    std::vector<qint64> i64;
    std::vector<double> dbl;
    std::vector<quint32> offs;
    std::string arena;
    std::vector<QByteArray> blobs;
    std::vector<QVariant> vars;
};

// A parsed filter expression, evaluated against stored rows.
class TFilterExpr
{
public:
    ~TFilterExpr();
    // Throws EDataSetError naming the fault.
    static std::unique_ptr<TFilterExpr> Parse(const QString &text, const TDataSet &dataSet);
    bool Evaluate(const TDataSet &dataSet, qint64 storageRow) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

// Case-insensitive (ASCII letters) comparison of UTF-8 texts; other bytes compare as bytes.
int CompareTextNoCase(std::string_view a, std::string_view b);
// Case-insensitive wildcard match: '%' and '*' match any run of characters (the recordset's
// wildcards; '_' is an ordinary character there).
bool LikeMatch(std::string_view text, std::string_view pattern);
// Whether the needle occurs in the text, ASCII letters in any case; the needle is literal text.
bool ContainsNoCase(std::string_view text, std::string_view needle);
