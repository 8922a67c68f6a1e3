// The recordset filter language: comparisons (= <> != < > <= >=), like with '%' or '*',
// "is [not] null", "= null", and/or/not, parentheses, 'text' (doubled quotes inside), #dates#,
// numbers, True/False. Field names may be bracketed: [Unit Price].

#include "DataSetStore.h"

#include "Database.h"

namespace {
// End is also what the lexer returns once the input is used up, with pos at the text's length.
enum class TokKind { End, Ident, String, Number, Date, Op, LParen, RParen };

struct Token
{
    TokKind kind = TokKind::End;
    QString text;
    // Offset of the token's first character; errors report it one-based.
    int pos = 0;
};

class Lexer
{
public:
    // Only a reference to the text is kept, so the text must outlive the lexer.
    explicit Lexer(const QString &s) : m_s(s) {}

    // Whitespace is skipped, then the forms are tried in a fixed order: parentheses, quoted text,
    // #date#, [name], operators, number, identifier.
    Token next()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        Token t;
        t.pos = int(m_i);
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s.at(m_i);
        if (c == QLatin1Char('(')) {
            ++m_i;
            t.kind = TokKind::LParen;
            return t;
        }
        if (c == QLatin1Char(')')) {
            ++m_i;
            t.kind = TokKind::RParen;
            return t;
        }
        // Either quote opens a text, and only the same quote closes it. A doubled quote inside
        // stands for one: 'it''s' gives it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            t.kind = TokKind::String;
            ++m_i;
            for (;;) {
                if (m_i >= m_s.size())
                    fail(t.pos, QStringLiteral("文本没有结束引号"));
                if (m_s.at(m_i) == c) {
                    if (m_i + 1 < m_s.size() && m_s.at(m_i + 1) == c) {
                        t.text += c;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                t.text += m_s.at(m_i++);
            }
            return t;
        }
        if (c == QLatin1Char('#')) {
            const qsizetype end = m_s.indexOf(QLatin1Char('#'), m_i + 1);
            if (end < 0)
                fail(t.pos, QStringLiteral("日期没有结束的 #"));
            t.kind = TokKind::Date;
            t.text = m_s.mid(m_i + 1, end - m_i - 1).trimmed();
            m_i = end + 1;
            // An impossible day ("2024-02-30") or time is refused here, whatever it is compared with.
            const QByteArray text = t.text.toUtf8();
            if (!ParseSqlDateTime(std::string_view(text.constData(), size_t(text.size()))).isValid())
                fail(t.pos, QStringLiteral("%1 不是日期").arg(t.text));
            return t;
        }
        // Everything up to the first ']' is the name, spaces included, so a bracketed name cannot
        // itself contain ']'.
        if (c == QLatin1Char('[')) {
            const qsizetype end = m_s.indexOf(QLatin1Char(']'), m_i + 1);
            if (end < 0)
                fail(t.pos, QStringLiteral("字段名没有结束的 ]"));
            t.kind = TokKind::Ident;
            t.text = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
            return t;
        }
        // The two-character operators are listed first, so "<=" is not read as "<" followed by
        // "=".
        static const QString ops[] = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                      QStringLiteral("!="), QStringLiteral("="),  QStringLiteral("<"),
                                      QStringLiteral(">")};
        for (const QString &op : ops) {
            if (QStringView(m_s).mid(m_i).startsWith(op)) {
                t.kind = TokKind::Op;
                t.text = op;
                m_i += op.size();
                return t;
            }
        }
        // A sign or dot starts a number only when a digit or dot follows: "-5", ".5" and "+.5" are
        // numbers, while a lone "-" ends up as an unrecognised character. The text is not checked
        // here; literal() converts it and fails there.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.'))
                            && m_i + 1 < m_s.size() && (m_s.at(m_i + 1).isDigit() || m_s.at(m_i + 1) == QLatin1Char('.')))) {
            t.kind = TokKind::Number;
            qsizetype j = m_i + 1;
            while (j < m_s.size() && (m_s.at(j).isDigit() || m_s.at(j) == QLatin1Char('.')
                                      || m_s.at(j) == QLatin1Char('e') || m_s.at(j) == QLatin1Char('E')))
                ++j;
            t.text = m_s.mid(m_i, j - m_i);
            m_i = j;
            return t;
        }
        // Dots are part of an identifier, so "e.Code" is one token. The keywords and, or, not,
        // like, is, null, true and false are all identifiers until isWord matches them.
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = m_i + 1;
            while (j < m_s.size() && (m_s.at(j).isLetterOrNumber() || m_s.at(j) == QLatin1Char('_')
                                      || m_s.at(j) == QLatin1Char('.')))
                ++j;
            t.kind = TokKind::Ident;
            t.text = m_s.mid(m_i, j - m_i);
            m_i = j;
            return t;
        }
        fail(t.pos, QStringLiteral("无法识别的字符 '%1'").arg(c));
    }

    [[noreturn]] void fail(int pos, const QString &why) const
    {
        // The message carries the one-based position and, after a line break, the whole filter
        // text.
        throw EDataSetError(QStringLiteral("过滤条件错误(位置 %1): %2\r\n%3").arg(pos + 1).arg(why, m_s));
    }

private:
    const QString &m_s;
    qsizetype m_i = 0;
};

// Keywords match in any case: "AND", "And" and "and" are the same word.
bool isWord(const Token &t, const char *word)
{
    return t.kind == TokKind::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
} // namespace

struct TFilterExpr::Node
{
    enum Kind { And, Or, Not, Compare, Like, IsNull, Const } kind = Const;
    // And/Or hold all their operands in one list (a long "a or b or c …" stays one flat node, so
    // neither evaluating nor freeing it recurses per operand); Not holds one.
    std::vector<std::unique_ptr<Node>> operands;
    // Index of the compared field in the data set, resolved once at parse time.
    int field = -1;
    enum Op { Eq, Ne, Lt, Le, Gt, Ge } op = Eq;
    // For Const this is the value itself. For IsNull and Like it negates the test: IsNull with
    // true means "is not null".
    bool constValue = false;
    // The literal in the field's stored form.
    bool numeric = false;
    qint64 intValue = 0;
    double floatValue = 0;
    QByteArray text;
    QVariant variant;

    static const TDataSet::Store &store(const TDataSet &ds, int field) { return ds.StoreOf(field); }

    // Turns a three-way result (negative, zero, positive) into the node's operator: with Le, -1
    // and 0 pass and 1 fails.
    bool test(int cmp) const
    {
        switch (op) {
        case Eq: return cmp == 0;
        case Ne: return cmp != 0;
        case Lt: return cmp < 0;
        case Le: return cmp <= 0;
        case Gt: return cmp > 0;
        case Ge: return cmp >= 0;
        }
        return false;
    }

    bool eval(const TDataSet &ds, qint64 row) const
    {
        // And stops at the first false operand and Or at the first true one, so later operands are
        // not evaluated.
        switch (kind) {
        case And:
            for (const auto &o : operands)
                if (!o->eval(ds, row))
                    return false;
            return true;
        case Or:
            for (const auto &o : operands)
                if (o->eval(ds, row))
                    return true;
            return false;
        case Not: return !operands.front()->eval(ds, row);
        case Const: return constValue;
        // "is not null" has constValue true: a non-null row gives false != true, which is true.
        case IsNull: return store(ds, field).isNull(row) != constValue;
        case Like: {
            const TDataSet::Store &s = store(ds, field);
            // A null value fails both like and not like.
            if (s.isNull(row))
                return false;
            bool match;
            // Text stores are matched directly. Other stores are matched against the field's
            // formatted display text, so a pattern sees the value as a user reads it.
            if (s.repr == TDataSet::Store::Repr::Text) {
                match = LikeMatch(s.textAt(row), std::string_view(text.constData(), size_t(text.size())));
            } else {
                const QByteArray t = ds.Field(field)->FormatValue(s.get(row)).toUtf8();
                match = LikeMatch(std::string_view(t.constData(), size_t(t.size())),
                                  std::string_view(text.constData(), size_t(text.size())));
            }
            return match != constValue;
        }
        case Compare: {
            const TDataSet::Store &s = store(ds, field);
            // A null value fails every comparison, <> included.
            if (s.isNull(row))
                return false;
            using R = TDataSet::Store::Repr;
            switch (s.repr) {
            case R::Text:
                return test(CompareTextNoCase(s.textAt(row), std::string_view(text.constData(), size_t(text.size()))));
            case R::Int32:
            case R::Int64:
                // Booleans order false before true, and any nonzero literal counts as true.
                if (s.type == TFieldType::Boolean) {
                    const bool v = s.intAt(row) != 0;
                    const bool lit = intValue != 0;
                    return test(v == lit ? 0 : (v ? 1 : -1));
                }
                // An integer column against a fractional literal is compared as doubles: Qty > 2.5
                // holds for 3.
                if (!numeric) {
                    const double v = double(s.intAt(row));
                    return test(v < floatValue ? -1 : v > floatValue ? 1 : 0);
                }
                // Integer and date columns land here; date literals were encoded in the store's
                // integer form in literal().
                return test(s.intAt(row) < intValue ? -1 : s.intAt(row) > intValue ? 1 : 0);
            case R::Double: {
                const double v = s.doubleAt(row);
                return test(v < floatValue ? -1 : v > floatValue ? 1 : 0);
            }
            // Any other representation is compared as case-insensitive text against the literal
            // kept in variant.
            default: {
                const QString a = s.get(row).toString();
                return test(a.compare(variant.toString(), Qt::CaseInsensitive));
            }
            }
        }
        }
        return false;
    }
};

namespace {
class Parser
{
public:
    // The first token is read at once, so m_tok always holds the current lookahead.
    Parser(const QString &text, const TDataSet &ds) : m_lex(text), m_ds(ds) { advance(); }

    std::unique_ptr<TFilterExpr::Node> parse()
    {
        auto n = orExpr();
        // The whole text must be consumed: "a = 1 b" fails at b.
        if (m_tok.kind != TokKind::End)
            m_lex.fail(m_tok.pos, QStringLiteral("多余的内容"));
        return n;
    }

private:
    using Node = TFilterExpr::Node;

    void advance() { m_tok = m_lex.next(); }

    // A single operand is returned without a wrapper. "a=1 or b=2 or c=3" gives one Or node with
    // three operands. Because orExpr lists andExpr results, "and" binds tighter than "or".
    std::unique_ptr<Node> list(Node::Kind k, std::unique_ptr<Node> first, const char *word,
                               std::unique_ptr<Node> (Parser::*next)())
    {
        if (!isWord(m_tok, word))
            return first;
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->operands.push_back(std::move(first));
        while (isWord(m_tok, word)) {
            advance();
            n->operands.push_back((this->*next)());
        }
        return n;
    }

    std::unique_ptr<Node> orExpr() { return list(Node::Or, andExpr(), "or", &Parser::andExpr); }

    std::unique_ptr<Node> andExpr() { return list(Node::And, unary(), "and", &Parser::unary); }

    // Parentheses and "not" nest by recursion; a bound keeps a hostile or generated text from
    // exhausting the stack.
    static constexpr int MaxNesting = 200;

    // The counter is incremented on construction and decremented when the guard goes out of scope,
    // including when a nested parse throws, so the depth stays balanced.
    struct TNesting
    {
        explicit TNesting(Parser &p) : p(p)
        {
            // The 201st open parenthesis or "not" fails.
            if (++p.m_nesting > MaxNesting)
                p.m_lex.fail(p.m_tok.pos, QStringLiteral("括号或 NOT 嵌套超过 %1 层").arg(MaxNesting));
        }
        ~TNesting() { --p.m_nesting; }
        Parser &p;
    };

    std::unique_ptr<Node> unary()
    {
        if (isWord(m_tok, "not")) {
            const TNesting nesting(*this);
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            // The operand is parsed through unary, so "not not x" nests twice, and "not a=1 and
            // b=2" negates only a=1.
            n->operands.push_back(unary());
            return n;
        }
        if (m_tok.kind == TokKind::LParen) {
            const TNesting nesting(*this);
            advance();
            auto n = orExpr();
            if (m_tok.kind != TokKind::RParen)
                m_lex.fail(m_tok.pos, QStringLiteral("缺少右括号"));
            advance();
            return n;
        }
        // A bare true or false is a whole condition that is the same for every row.
        if (isWord(m_tok, "true") || isWord(m_tok, "false")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Const;
            n->constValue = isWord(m_tok, "true");
            advance();
            return n;
        }
        return comparison();
    }

    std::unique_ptr<Node> comparison()
    {
        if (m_tok.kind != TokKind::Ident)
            m_lex.fail(m_tok.pos, QStringLiteral("应为字段名"));
        // Field names are resolved against the data set while parsing, so an unknown name fails
        // before any row is tested.
        const TField *f = m_ds.FindField(m_tok.text);
        if (!f)
            m_lex.fail(m_tok.pos, QStringLiteral("字段 %1 不存在").arg(m_tok.text));
        auto n = std::make_unique<Node>();
        n->field = f->Index();
        advance();

        if (isWord(m_tok, "is")) {
            advance();
            bool negate = false;
            if (isWord(m_tok, "not")) {
                negate = true;
                advance();
            }
            if (!isWord(m_tok, "null"))
                m_lex.fail(m_tok.pos, QStringLiteral("IS 之后应为 NULL"));
            advance();
            n->kind = Node::IsNull;
            n->constValue = negate;
            return n;
        }
        bool notLike = false;
        // After a field name, "not" is allowed only before "like".
        if (isWord(m_tok, "not")) {
            advance();
            notLike = true;
            if (!isWord(m_tok, "like"))
                m_lex.fail(m_tok.pos, QStringLiteral("NOT 之后应为 LIKE"));
        }
        if (isWord(m_tok, "like")) {
            advance();
            if (m_tok.kind != TokKind::String)
                m_lex.fail(m_tok.pos, QStringLiteral("LIKE 之后应为文本"));
            n->kind = Node::Like;
            n->text = m_tok.text.toUtf8();
            n->constValue = notLike;
            advance();
            return n;
        }
        if (m_tok.kind != TokKind::Op)
            m_lex.fail(m_tok.pos, QStringLiteral("应为比较运算符"));
        const QString op = m_tok.text;
        // Only the seven lexed operators reach this point, so the final branch covers ">=" alone;
        // "!=" and "<>" both become Ne.
        n->op = op == QLatin1String("=")    ? Node::Eq
                : op == QLatin1String("<>") || op == QLatin1String("!=") ? Node::Ne
                : op == QLatin1String("<")  ? Node::Lt
                : op == QLatin1String("<=") ? Node::Le
                : op == QLatin1String(">")  ? Node::Gt
                                            : Node::Ge;
        advance();
        literal(*n, *f);
        return n;
    }

    void literal(Node &n, const TField &f)
    {
        const Token t = m_tok;
        // "= null" and "<> null" become IsNull nodes; any other operator with null is refused.
        if (isWord(t, "null")) {
            if (n.op != Node::Eq && n.op != Node::Ne)
                m_lex.fail(t.pos, QStringLiteral("NULL 只能用 = 或 <> 比较"));
            n.kind = Node::IsNull;
            n.constValue = n.op == Node::Ne;
            advance();
            return;
        }
        QVariant value;
        // Strings, dates and numbers all arrive as text and are converted by the field's type
        // below, so Qty = '5' compares as the number 5.
        if (t.kind == TokKind::String || t.kind == TokKind::Date)
            value = t.text;
        else if (t.kind == TokKind::Number)
            value = t.text;
        else if (isWord(t, "true") || isWord(t, "false"))
            value = isWord(t, "true") ? 1 : 0;
        else
            m_lex.fail(t.pos, QStringLiteral("应为常量"));
        advance();
        n.kind = Node::Compare;

        switch (f.DataType()) {
        case TFieldType::String:
        // Text fields keep the literal as UTF-8 for the case-insensitive comparison in eval.
        case TFieldType::Memo: n.text = value.toString().toUtf8(); break;
        case TFieldType::Integer:
        case TFieldType::LargeInt:
        case TFieldType::Boolean: {
            const QString s = value.toString().trimmed();
            bool ok = false;
            // The literal is tried as an integer first. "2.5" fails that and is kept as a double
            // with numeric false. On a boolean field, text that is neither number nor "true"
            // counts as false.
            n.intValue = s.toLongLong(&ok);
            n.numeric = ok;
            if (!ok) {
                n.floatValue = s.toDouble(&ok);
                if (!ok && f.DataType() == TFieldType::Boolean) {
                    n.intValue = (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) ? 1 : 0;
                    n.numeric = ok = true;
                }
                if (!ok)
                    m_lex.fail(t.pos, QStringLiteral("%1 不是数字").arg(s));
            }
            break;
        }
        case TFieldType::Float: {
            bool ok = false;
            n.floatValue = value.toString().trimmed().toDouble(&ok);
            if (!ok)
                m_lex.fail(t.pos, QStringLiteral("%1 不是数字").arg(value.toString()));
            break;
        }
        // The date is encoded as the store holds it, as a Julian day for Date and through
        // EncodeDateTime for DateTime, and numeric is set, so eval compares integers.
        case TFieldType::Date:
        case TFieldType::DateTime: {
            const QByteArray s = value.toString().trimmed().toUtf8();
            const QDateTime dt = ParseSqlDateTime(std::string_view(s.constData(), size_t(s.size())));
            if (!dt.isValid())
                m_lex.fail(t.pos, QStringLiteral("%1 不是日期").arg(value.toString()));
            n.numeric = true;
            n.intValue = f.DataType() == TFieldType::Date ? dt.date().toJulianDay()
                                                          : TDataSet::Store::EncodeDateTime(dt);
            break;
        }
        // Other field types keep the raw literal, which eval compares as text.
        default: n.variant = value; break;
        }
    }

    Lexer m_lex;
    const TDataSet &m_ds;
    Token m_tok;
    int m_nesting = 0;
};
} // namespace

TFilterExpr::~TFilterExpr() = default;

// A syntax or field error throws EDataSetError, so no partial expression is ever returned.
std::unique_ptr<TFilterExpr> TFilterExpr::Parse(const QString &text, const TDataSet &dataSet)
{
    auto e = std::unique_ptr<TFilterExpr>(new TFilterExpr);
    Parser p(text, dataSet);
    e->m_root = p.parse();
    return e;
}

// storageRow is passed unchanged to the field stores, so it indexes the stored rows rather than a
// filtered or sorted view.
bool TFilterExpr::Evaluate(const TDataSet &dataSet, qint64 storageRow) const
{
    return m_root->eval(dataSet, storageRow);
}
