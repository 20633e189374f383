/*
 * Parses cell formulas into a node tree, evaluates them through a caller's cell lookup, and
 * rewrites their references when rows are inserted or deleted. FormulaParser fills the node and
 * reference tables of a Formula; nodes point to their arguments and references by index, so the
 * order of both tables must stay fixed. Each reference also records where it stands in the text.
 * The adjust methods change the reference table, which evaluation reads directly, and then Rebuild
 * splices the new names into the text and refreshes those positions.
 */
#include "grid/Formula.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace grid {

namespace {

// Each grammar level adds one, so a pair of parentheses costs five: 39 nested pairs around a
// number parse, 40 do not.
constexpr int kMaxDepth = 200;     // nesting limit of the recursive descent
// Also bounds the recursion in Evaluate. A long chain such as 1+1+1 adds no parse depth but nests
// to the left, and 512 terms already take 1023 nodes.
constexpr std::size_t kMaxNodes = 1024;
constexpr long kMaxCol = 18278;    // "ZZZ"
constexpr long kMaxRow = 99999999;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Letters count from 1 with no zero digit, hence the col - 1. For 28, 27 % 26 = 1 gives 'B' and 27
// / 26 = 1 leaves 'A', so the name is "AB"; 52 gives "AZ". Zero or less gives an empty name.
std::string ColumnName(long col)
{
    std::string s;
    while (col > 0) {
        long r = (col - 1) % 26;
        s.insert(s.begin(), static_cast<char>('A' + r));
        col = (col - 1) / 26;
    }
    return s;
}

// Recursive descent with one method per precedence level, from comparison down to primary. Methods
// return a node index, and a negative value means failure and is passed up. The text is held by
// reference, so it must not change during a parse; after a failure the Formula holds leftover
// nodes and is to be discarded.
class FormulaParser {
public:
    FormulaParser(Formula& f, std::size_t start) : m_f(f), m_s(f.m_text), m_pos(start) {}

    bool Run()
    {
        int root = Expr(0);
        if (root < 0) return false;
        Skip();
        // Text left over after a complete expression is an error, which is how "A1 B2" and "1e5"
        // are rejected.
        if (m_pos != m_s.size()) return false;
        m_f.m_root = root;
        return true;
    }

private:
    using Node = Formula::Node;

    void Skip()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t')) ++m_pos;
    }
    bool Peek(char c)
    {
        Skip();
        return m_pos < m_s.size() && m_s[m_pos] == c;
    }
    bool Eat(char c)
    {
        if (!Peek(c)) return false;
        ++m_pos;
        return true;
    }
    // Returns the index of the new node, or -1 when the table is full, which callers treat like a
    // syntax error.
    int Add(Node n)
    {
        if (m_f.m_nodes.size() >= kMaxNodes) return -1;
        m_f.m_nodes.push_back(std::move(n));
        return static_cast<int>(m_f.m_nodes.size() - 1);
    }
    int Binary(Node::Kind k, int a, int b)
    {
        Node n;
        n.kind = k;
        n.args = {a, b};
        return Add(std::move(n));
    }

    // Takes at most one comparison. "1<2<3" leaves "<3" unread and fails in Run, while "(1<2)<3"
    // parses because the parentheses start a new expression.
    int Expr(int depth)
    {
        if (depth > kMaxDepth) return -1;
        int a = Additive(depth + 1);
        if (a < 0) return -1;
        Skip();
        Node::Kind k;
        std::size_t len = 1;
        // The two-character operators are tried first, or ">=" would be taken as '>' followed by a
        // stray '='. compare accepts m_pos at the very end of the text, where nothing matches.
        if (m_s.compare(m_pos, 2, ">=") == 0) k = Node::Ge, len = 2;
        else if (m_s.compare(m_pos, 2, "<=") == 0) k = Node::Le, len = 2;
        else if (m_s.compare(m_pos, 2, "<>") == 0) k = Node::Ne, len = 2;
        else if (Peek('>')) k = Node::Gt;
        else if (Peek('<')) k = Node::Lt;
        else if (Peek('=')) k = Node::Eq;
        else return a;
        m_pos += len;
        int b = Additive(depth + 1);
        if (b < 0) return -1;
        return Binary(k, a, b);
    }

    // Folding each result into a makes the operators group to the left: "10-3-2" becomes (10-3)-2
    // = 5. A full node table turns a negative, which ends the loop and reports the failure.
    int Additive(int depth)
    {
        int a = Term(depth + 1);
        while (a >= 0) {
            Node::Kind k;
            if (Eat('+')) k = Node::Add;
            else if (Eat('-')) k = Node::Sub;
            else break;
            int b = Term(depth + 1);
            if (b < 0) return -1;
            a = Binary(k, a, b);
        }
        return a;
    }

    int Term(int depth)
    {
        int a = Unary(depth + 1);
        while (a >= 0) {
            Node::Kind k;
            if (Eat('*')) k = Node::Mul;
            else if (Eat('/')) k = Node::Div;
            else break;
            int b = Unary(depth + 1);
            if (b < 0) return -1;
            a = Binary(k, a, b);
        }
        return a;
    }

    // A sign binds tighter than * and /, so "-2*3" is (-2)*3. The depth is checked here because a
    // run of signs recurses without passing through Expr. A plus sign leaves no node.
    int Unary(int depth)
    {
        if (depth > kMaxDepth) return -1;
        if (Eat('-')) {
            int a = Unary(depth + 1);
            if (a < 0) return -1;
            Node n;
            n.kind = Node::Neg;
            n.args = {a};
            return Add(std::move(n));
        }
        if (Eat('+')) return Unary(depth + 1);
        return Primary(depth + 1);
    }

    // Reads a reference at m_pos ("E12", "B#"); false leaves m_pos unchanged.
    bool ReadRefPart(Formula::RefPart& part)
    {
        // Works on a local position and writes part only on success, so the caller can try another
        // reading after a failure.
        std::size_t p = m_pos;
        long col = 0;
        std::size_t letters = 0;
        while (p < m_s.size() && IsLetter(m_s[p])) {
            // The inverse of ColumnName: "AB" gives 1*26 + 2 = 28. Lower case is accepted.
            col = col * 26 + (std::toupper(static_cast<unsigned char>(m_s[p])) - 'A' + 1);
            ++p;
            if (++letters > 3) return false;
        }
        if (letters == 0 || col > kMaxCol) return false;
        // '#' stands for the row of the cell that holds the formula. It is resolved from ownRow at
        // evaluation, and the stored row 0 is not used.
        if (p < m_s.size() && m_s[p] == '#') {
            part.col = col;
            part.ownRow = true;
            part.row = 0;
            m_pos = p + 1;
            return true;
        }
        long row = 0;
        std::size_t digits = 0;
        while (p < m_s.size() && IsDigit(m_s[p])) {
            row = row * 10 + (m_s[p] - '0');
            ++p;
            // Stopping at the ninth digit keeps row from overflowing. Row 0 is refused below, as
            // rows count from 1.
            if (++digits > 8) return false;
        }
        if (digits == 0 || row < 1 || row > kMaxRow) return false;
        part.col = col;
        part.row = row;
        part.ownRow = false;
        m_pos = p;
        return true;
    }

    // A reference or range token; -1 when there is none at m_pos.
    int RefNode(bool allowRange)
    {
        Skip();
        Formula::RefToken tok;
        // Taken after the spaces are skipped, so they lie outside the token and survive Rebuild.
        tok.begin = m_pos;
        // Rebuild writes this marker for a deleted reference, so it has to parse again when the
        // text is read back.
        if (m_s.compare(m_pos, 5, "#REF!") == 0) {
            m_pos += 5;
            tok.error = true;
        } else {
            std::size_t save = m_pos;
            if (!ReadRefPart(tok.a)) return -1;
            // A name followed by '(' is a function, not a reference.
            if (m_pos < m_s.size() && m_s[m_pos] == '(') {
                m_pos = save;
                return -1;
            }
            // The colon must follow directly, without spaces, and so must the second end.
            if (allowRange && m_pos < m_s.size() && m_s[m_pos] == ':') {
                std::size_t colon = m_pos;
                ++m_pos;
                if (!ReadRefPart(tok.b)) {
                    m_pos = colon;
                    // Differs from -1 so that SUM rejects a broken range instead of trying the
                    // text as an expression.
                    return -2;
                }
                tok.range = true;
            }
        }
        tok.end = m_pos;
        m_f.m_refs.push_back(tok);
        Node n;
        n.kind = Node::Ref;
        n.ref = static_cast<int>(m_f.m_refs.size() - 1);
        return Add(std::move(n));
    }

    int Primary(int depth)
    {
        if (depth > kMaxDepth) return -1;
        Skip();
        if (m_pos >= m_s.size()) return -1;
        char c = m_s[m_pos];
        if (c == '(') {
            ++m_pos;
            int a = Expr(depth + 1);
            if (a < 0 || !Eat(')')) return -1;
            return a;
        }
        if (IsDigit(c) || c == '.') {
            std::size_t p = m_pos;
            std::size_t digits = 0;
            while (p < m_s.size() && IsDigit(m_s[p])) ++p, ++digits;
            if (p < m_s.size() && m_s[p] == '.') {
                ++p;
                while (p < m_s.size() && IsDigit(m_s[p])) ++p, ++digits;
            }
            // Refuses a lone '.' and literals of more than 64 characters.
            if (digits == 0 || p - m_pos > 64) return -1;
            Node n;
            n.kind = Node::Number;
            std::string num = m_s.substr(m_pos, p - m_pos);
            if (num[0] == '.') num.insert(num.begin(), '0');
            if (num.back() == '.') num.pop_back();
            // from_chars ignores the locale, so '.' is the decimal sign everywhere.
            std::from_chars(num.data(), num.data() + num.size(), n.number);
            m_pos = p;
            return Add(std::move(n));
        }
        if (c == '"') {
            std::string text;
            std::size_t p = m_pos + 1;
            // A doubled quote stands for one quote character, so "a""b" yields a"b. A string
            // without a closing quote fails. Cell names inside a string never become reference
            // tokens, so row changes leave them alone.
            for (;;) {
                if (p >= m_s.size()) return -1;
                if (m_s[p] == '"') {
                    if (p + 1 < m_s.size() && m_s[p + 1] == '"') {
                        text += '"';
                        p += 2;
                        continue;
                    }
                    break;
                }
                text += m_s[p++];
            }
            m_pos = p + 1;
            Node n;
            n.kind = Node::String;
            n.text = std::move(text);
            return Add(std::move(n));
        }
        if (c == '#') return RefNode(false);
        if (!IsLetter(c)) return -1;
        // Ranges are not allowed here: in "A1:B2" outside SUM the ":B2" stays unread and the parse
        // fails.
        int r = RefNode(false);
        if (r >= 0) return r;
        // Function name.
        std::size_t p = m_pos;
        std::string name;
        // Names are matched without regard to case. One longer than eight letters is cut off, and
        // the missing '(' then rejects it.
        while (p < m_s.size() && IsLetter(m_s[p]) && name.size() < 8)
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(m_s[p++])));
        m_pos = p;
        if (!Eat('(')) return -1;
        Node n;
        if (name == "SUM") {
            n.kind = Node::Sum;
            do {
                // A plain reference or range is tried first, since Expr does not accept ranges. An
                // empty argument, as in "SUM()", fails in Expr.
                Skip();
                std::size_t save = m_pos;
                int a = RefNode(true);
                if (a == -2) return -1;
                if (a >= 0 && !Peek(',') && !Peek(')')) {
                    // A reference that starts a longer expression ("SUM(A1*2)").
                    m_f.m_nodes.pop_back();
                    // RefNode has just added one node and one reference, so the last entries are
                    // the ones to undo. If they stayed, Expr would record the same text twice and
                    // Rebuild would write it twice.
                    m_f.m_refs.pop_back();
                    m_pos = save;
                    a = -1;
                }
                if (a < 0) {
                    a = Expr(depth + 1);
                    if (a < 0) return -1;
                }
                n.args.push_back(a);
            } while (Eat(','));
        } else if (name == "IF") {
            n.kind = Node::If;
            for (int i = 0; i < 3; ++i) {
                if (i > 0 && !Eat(',')) return -1;
                int a = Expr(depth + 1);
                if (a < 0) return -1;
                n.args.push_back(a);
            }
        } else {
            return -1;
        }
        if (!Eat(')')) return -1;
        return Add(std::move(n));
    }

    Formula& m_f;
    const std::string& m_s;
    std::size_t m_pos = 0;
};

// Adds no references, so the adjust methods leave this text as it stands. Text beyond
// kMaxStoredLength is cut off.
std::unique_ptr<Formula> Formula::Unparsed(const std::string& text)
{
    auto f = std::make_unique<Formula>();
    f->m_text = text.substr(0, kMaxStoredLength);
    return f;
}

// Returns null when the text is too long, empty or not a complete formula; the smaller of the two
// limits applies.
std::unique_ptr<Formula> Formula::Parse(const std::string& text, std::size_t limit)
{
    if (text.size() > std::min(limit, kMaxStoredLength)) return nullptr;
    auto f = std::make_unique<Formula>();
    f->m_text = text;
    // A leading '=' is accepted and kept in the text.
    FormulaParser parser(*f, !text.empty() && text[0] == '=' ? 1 : 0);
    if (!parser.Run()) return nullptr;
    return f;
}

// ownRow is the row that '#' references stand for. The result is a number or a text, never empty:
// an empty cell or a number that is not finite becomes 0.
Value Formula::Evaluate(long ownRow, const Lookup& lookup) const
{
    if (m_root < 0) return Value::Str("#ERR");
    // Iterative post-order would be faster; the trees are tiny, so plain recursion with a depth bound.
    std::function<Value(int)> eval = [&](int i) -> Value {
        const Node& n = m_nodes[static_cast<std::size_t>(i)];
        auto num = [&](int k) { return eval(n.args[static_cast<std::size_t>(k)]).AsNumber(); };
        switch (n.kind) {
        case Node::Number:
            return Value::Num(n.number);
        case Node::String:
            return Value::Str(n.text);
        case Node::Ref: {
            const RefToken& t = m_refs[static_cast<std::size_t>(n.ref)];
            if (t.error) return Value::Num(0.0);
            long row = t.a.ownRow ? ownRow : t.a.row;
            return lookup(t.a.col, row);
        }
        case Node::Neg:
            return Value::Num(-num(0));
        case Node::Add:
            return Value::Num(num(0) + num(1));
        case Node::Sub:
            return Value::Num(num(0) - num(1));
        case Node::Mul:
            return Value::Num(num(0) * num(1));
        case Node::Div: {
            double a = num(0), b = num(1);
            // Division by zero gives 0 and not an error, so the rest of the formula still counts.
            return Value::Num(b == 0.0 ? 0.0 : a / b);
        }
        case Node::Gt:
        case Node::Lt:
        case Node::Ge:
        case Node::Le:
        case Node::Eq:
        case Node::Ne: {
            Value a = eval(n.args[0]);
            Value b = eval(n.args[1]);
            int cmp;
            // Two texts compare byte by byte, so case matters and "10" is less than "9". If either
            // side is not text, both are compared as numbers.
            if (a.kind == Value::Text && b.kind == Value::Text) {
                int c = std::strcmp(a.text.c_str(), b.text.c_str());
                cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
            } else {
                double x = a.AsNumber(), y = b.AsNumber();
                cmp = x < y ? -1 : (x > y ? 1 : 0);
            }
            bool r = false;
            switch (n.kind) {
            case Node::Gt: r = cmp > 0; break;
            case Node::Lt: r = cmp < 0; break;
            case Node::Ge: r = cmp >= 0; break;
            case Node::Le: r = cmp <= 0; break;
            case Node::Eq: r = cmp == 0; break;
            default: r = cmp != 0; break;
            }
            // A comparison yields 1 or 0, so it can be used in arithmetic, as in (A1>5)*2, or as
            // the condition of IF.
            return Value::Num(r ? 1.0 : 0.0);
        }
        case Node::Sum: {
            double s = 0.0;
            for (int a : n.args) {
                const Node& arg = m_nodes[static_cast<std::size_t>(a)];
                // Ranges are expanded here because the Ref case looks up just the first corner.
                if (arg.kind == Node::Ref && m_refs[static_cast<std::size_t>(arg.ref)].range) {
                    const RefToken& t = m_refs[static_cast<std::size_t>(arg.ref)];
                    if (t.error) continue;
                    long r1 = t.a.ownRow ? ownRow : t.a.row;
                    long r2 = t.b.ownRow ? ownRow : t.b.row;
                    // The corners may be written in any order: "B3:A1" covers columns 1 to 2 and
                    // rows 1 to 3, six cells. With a '#' end, "A1:A#" in row 5 adds up A1 to A5.
                    long c1 = std::min(t.a.col, t.b.col), c2 = std::max(t.a.col, t.b.col);
                    if (r1 > r2) std::swap(r1, r2);
                    for (long c = c1; c <= c2; ++c)
                        for (long r = r1; r <= r2; ++r) s += lookup(c, r).AsNumber();
                } else {
                    s += eval(a).AsNumber();
                }
            }
            return Value::Num(s);
        }
        case Node::If: {
            double cond = num(0);
            // Only the chosen branch is evaluated, so the cells of the other one are not looked
            // up.
            return eval(n.args[cond != 0.0 ? 1 : 2]);
        }
        }
        return Value::Num(0.0);
    };
    Value v = eval(m_root);
    if (v.kind == Value::Number && !std::isfinite(v.number)) v.number = 0.0;
    if (v.kind == Value::Empty) v = Value::Num(0.0);
    return v;
}

// Walks the reference table and not the tree, so both branches of an IF are reported and "A1+A1"
// reports A1 twice. Deleted references are left out, and range corners are put in ascending order.
void Formula::ForEachReference(long ownRow, const std::function<void(long, long)>& onCell,
                               const std::function<void(long, long, long, long)>& onRange) const
{
    for (const RefToken& t : m_refs) {
        if (t.error) continue;
        long r1 = t.a.ownRow ? ownRow : t.a.row;
        if (!t.range) {
            onCell(t.a.col, r1);
            continue;
        }
        long r2 = t.b.ownRow ? ownRow : t.b.row;
        long c1 = std::min(t.a.col, t.b.col), c2 = std::max(t.a.col, t.b.col);
        onRange(c1, std::min(r1, r2), c2, std::max(r1, r2));
    }
}

// Rows from atRow on move down by count. With two rows inserted at 5, A4 stays, A5 becomes A7 and
// A3:A8 grows to A3:A10. A range that ends just above atRow does not grow. Returns whether the
// text changed.
bool Formula::AdjustForInsert(long atRow, long count)
{
    bool changed = false;
    for (RefToken& t : m_refs) {
        if (t.error) continue;
        if (!t.range) {
            if (!t.a.ownRow && t.a.row >= atRow) t.a.row += count, changed = true;
            continue;
        }
        // Absolute ends only; a range with a '#' end moves with its formula.
        if (t.a.ownRow || t.b.ownRow) continue;
        // Picks the ends by row through pointers, so a range written upside down, such as A8:A3,
        // keeps its written order.
        RefPart* lo = t.a.row <= t.b.row ? &t.a : &t.b;
        RefPart* hi = lo == &t.a ? &t.b : &t.a;
        if (lo->row >= atRow) lo->row += count, changed = true;
        if (hi->row >= atRow) hi->row += count, changed = true;
    }
    if (changed) Rebuild();
    return changed;
}

// With rows 5 and 6 deleted, a reference to A5 becomes an error and A7 becomes A5. References with
// a '#' are left alone, as they follow their formula.
bool Formula::AdjustForDelete(long firstRow, long count)
{
    if (count <= 0) return false;
    long last = firstRow + count - 1;
    bool changed = false;
    for (RefToken& t : m_refs) {
        if (t.error) continue;
        if (!t.range) {
            if (t.a.ownRow) continue;
            if (t.a.row >= firstRow && t.a.row <= last) t.error = true, changed = true;
            else if (t.a.row > last) t.a.row -= count, changed = true;
            continue;
        }
        if (t.a.ownRow || t.b.ownRow) continue;
        RefPart* lo = t.a.row <= t.b.row ? &t.a : &t.b;
        RefPart* hi = lo == &t.a ? &t.b : &t.a;
        long r1 = lo->row, r2 = hi->row;
        // An end inside the deleted block moves to the nearest surviving row: the upper end to the
        // first row after the block, the lower end to the row before it. With rows 5 and 6
        // deleted, A3:A8 becomes A3:A6, A5:A8 becomes A5:A6 and A3:A6 becomes A3:A4.
        long n1 = r1 < firstRow ? r1 : (r1 > last ? r1 - count : firstRow);
        long n2 = r2 < firstRow ? r2 : (r2 > last ? r2 - count : firstRow - 1);
        // The ends cross only when both lay in the block: A5:A6 gives 5 and 4, so nothing of the
        // range is left.
        if (n2 < n1) {
            t.error = true;
            changed = true;
            continue;
        }
        if (n1 != r1 || n2 != r2) {
            lo->row = n1;
            hi->row = n2;
            changed = true;
        }
    }
    if (changed) Rebuild();
    return changed;
}

// Copies the text between the tokens unchanged, with its spaces and strings, and writes the
// references anew, so "e12" comes out as "E12".
void Formula::Rebuild()
{
    auto part = [](const RefPart& p) {
        return ColumnName(p.col) + (p.ownRow ? std::string("#") : std::to_string(p.row));
    };
    std::string out;
    std::size_t pos = 0;
    std::vector<RefToken*> order;
    for (RefToken& t : m_refs) order.push_back(&t);
    // The gaps are copied from left to right, so the tokens must come in text order. Sorting
    // pointers leaves m_refs itself in place, because nodes refer to it by index.
    std::sort(order.begin(), order.end(), [](const RefToken* a, const RefToken* b) { return a->begin < b->begin; });
    for (RefToken* t : order) {
        out.append(m_text, pos, t->begin - pos);
        std::string s = t->error ? std::string("#REF!") : (t->range ? part(t->a) + ":" + part(t->b) : part(t->a));
        std::size_t begin = out.size();
        out += s;
        pos = t->end;
        // Positions must match the new text for the next rebuild. When "A9+B9" becomes "A11+B11",
        // the first token goes from 0-2 to 0-3 and the second from 3-5 to 4-7.
        t->begin = begin;
        t->end = out.size();
    }
    out.append(m_text, pos, std::string::npos);
    m_text = std::move(out);
}

}  // namespace grid
