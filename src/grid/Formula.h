// Cell formulas: parser, evaluator and reference adjustment for row insertion and deletion.
//
// Grammar (letters may be upper or lower case):
//   expr       := additive [ ('>' | '<' | '>=' | '<=' | '=' | '<>') additive ]
//   additive   := term { ('+' | '-') term }
//   term       := unary { ('*' | '/') unary }
//   unary      := ('-' | '+') unary | primary
//   primary    := number | string | ref | '(' expr ')' | 'SUM' '(' arg { ',' arg } ')'
//               | 'IF' '(' expr ',' expr ',' expr ')'
//   arg        := range | expr
//   range      := ref ':' ref
//   ref        := column-letters ( row-number | '#' ) | '#REF!'
//   string     := '"' { any character, '""' for a quote } '"'
// '#' as the row of a reference stands for the formula cell's own row. '#REF!' is a reference whose
// cells were deleted; it counts as 0.
//
// Evaluation: empty and text cells count as 0 in arithmetic, comparisons and SUM; a division by zero
// gives 0; a comparison gives 1 or 0 (two texts compare byte-wise, anything else numerically); IF picks
// its second argument when the first is not 0. A formula's result is a number or a text ("" included).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace grid {

struct Value {
    enum Kind : std::uint8_t { Empty, Number, Text };
    Kind kind = Empty;
    double number = 0.0;
    std::string text;

    static Value Num(double v)
    {
        Value r;
        r.kind = Number;
        r.number = v;
        return r;
    }
    static Value Str(std::string s)
    {
        Value r;
        r.kind = Text;
        r.text = std::move(s);
        return r;
    }
    double AsNumber() const { return kind == Number ? number : 0.0; }
};

// Column letters of a 1-based column ("A", ..., "Z", "AA", ...); empty for columns below 1.
std::string ColumnName(long col);

class Formula {
public:
    // Longest formula text the program may set. Row adjustments can lengthen a formula (at most 1024
    // references, each by a few characters), so stored formulas may be longer, up to kMaxStoredLength.
    static constexpr std::size_t kMaxLength = 16384;
    static constexpr std::size_t kMaxStoredLength = 65535;

    // Parses a formula; null when the text is not a formula of the grammar above or longer than limit.
    static std::unique_ptr<Formula> Parse(const std::string& text, std::size_t limit = kMaxLength);

    // A formula text that does not parse: kept as set (cut to kMaxStoredLength); its result is "#ERR".
    static std::unique_ptr<Formula> Unparsed(const std::string& text);

    const std::string& Text() const { return m_text; }
    bool Valid() const { return m_root >= 0; }

    using Lookup = std::function<Value(long col, long row)>;
    Value Evaluate(long ownRow, const Lookup& lookup) const;

    // The cells the formula reads, for a formula standing in ownRow.
    void ForEachReference(long ownRow, const std::function<void(long col, long row)>& onCell,
                          const std::function<void(long c1, long r1, long c2, long r2)>& onRange) const;

    // Row structure changes of the sheet. References to absolute rows follow the rows they name; a range
    // grows when rows are inserted inside it and shrinks when rows inside it are deleted; references to
    // deleted cells become '#REF!'. '#' references need no change. True when the text changed.
    bool AdjustForInsert(long atRow, long count);
    bool AdjustForDelete(long firstRow, long count);

    struct Node;

private:
    friend class FormulaParser;
    struct RefPart {
        long col = 0;
        long row = 0;          // absolute row; ignored when ownRow
        bool ownRow = false;
    };
    struct RefToken {
        RefPart a, b;          // b only for ranges
        bool range = false;
        bool error = false;    // '#REF!'
        std::size_t begin = 0, end = 0;   // span in m_text
    };

    void Rebuild();

    std::string m_text;
    std::vector<Node> m_nodes;
    std::vector<RefToken> m_refs;
    int m_root = -1;
};

struct Formula::Node {
    enum Kind : std::uint8_t { Number, String, Ref, Neg, Add, Sub, Mul, Div, Gt, Lt, Ge, Le, Eq, Ne, Sum, If };
    Kind kind = Number;
    double number = 0.0;
    std::string text;
    int ref = -1;                  // index into m_refs (Ref)
    std::vector<int> args;         // operands
};

}  // namespace grid
