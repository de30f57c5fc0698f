#!/usr/bin/env python3
"""Fails when a data member named with a leading underscore is public.

The house names private fields `_likeThis`; a public one is either misnamed or an internal that
others (often tests) reach into. Protected members stay allowed: base classes share them with the
classes built on them. The check reads the sources as text: it strips comments and string
literals, follows the braces of classes, structs and unions and their access sections, and looks
at every declaration in a public section (a struct's members are public until told otherwise).

  tools/check_private_fields.py [ROOT]      check engine/, game/, sdk/ and app/ below ROOT
  tools/check_private_fields.py --self-test  show that each case is decided as it should be
"""
import pathlib
import re
import sys

SOURCE_DIRS = ("engine", "game", "sdk", "app")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}

ACCESS = re.compile(r"(?:^|[{}])\s*(public|private|protected)\s*:$")
# A member's name: the identifier before its initialiser, array bound, bit width or the end.
MEMBER = re.compile(r"(?<![\w:.>])(_[A-Za-z]\w*)\s*(?==|\{|\[|;|,|:\s*\d|$)")
CLASS_KEY = re.compile(r"\b(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(?:alignas\s*\([^)]*\)\s*)?(\w+)?")


def strip(src):
    """The source with comments and literals blanked out, keeping the line breaks."""
    keep_lines = lambda m: "\n" * m.group(0).count("\n")
    src = re.sub(r'R"([^(\s]*)\((.*?)\)\1"', lambda m: '""' + keep_lines(m), src, flags=re.S)
    src = re.sub(r"/\*.*?\*/", keep_lines, src, flags=re.S)
    src = re.sub(r"//[^\n]*", "", src)
    src = re.sub(r'"(\\.|[^"\\\n])*"', '""', src)
    src = re.sub(r"'(\\.|[^'\\\n])*'", "''", src)
    return src


def class_head(head):
    """(key, name) when the text before a `{` opens a class body, else None."""
    if re.search(r"\)\s*(const|noexcept|override|final|->[^{]*)?\s*$", head) or re.search(r"\benum\b", head):
        return None
    found = None
    for m in CLASS_KEY.finditer(head):
        after = head[m.end():].lstrip()
        if m.group(2) and after[:1] in (",", ">", "="):
            continue  # a template parameter: template <class T>
        found = m
    if not found or "=" in head[found.end():] or "(" in head[found.end():]:
        return None
    return found.group(1), found.group(2) or "(anonymous)"


def initialises_member(head):
    """True when the text before a `{` is a data member's declaration: a braced initialiser
    (`int _x{0}`) or an initialiser that holds braces (`std::function<void()> _f = [] { ... }`)."""
    h = " ".join(head.split())
    if re.search(r"\boperator\b", h):
        return False
    while True:
        shorter = re.sub(r"<[^<>]*>", "", h)  # template arguments may hold parentheses
        if shorter == h:
            break
        h = shorter
    if "=" in h:
        return "(" not in h.split("=", 1)[0]
    return bool(re.search(r"\w\s*$", h)) and "(" not in h


def public_members(text):
    """(line, class, name) of each underscore-named data member in a public section."""
    src = strip(text)
    stack = []  # [kind, access, name, head]; kind "class" or "other"
    stmt, line, stmt_line, hits = "", 1, 1, []

    def check(statement, at):
        if not stack or stack[-1][0] != "class" or stack[-1][1] != "public":
            return
        s = " ".join(statement.split())
        if re.match(r"(using|typedef|friend|static_assert|template)\b", s):
            return
        for m in MEMBER.finditer(s):
            before = s[:m.start()]
            if before.count("(") > before.count(")") or before.count("<") > before.count(">"):
                continue  # a parameter or a template argument
            hits.append((at, stack[-1][2], m.group(1)))

    for c in src:
        if c == "\n":
            line += 1
        if c == "{":
            opened = class_head(stmt)
            if opened:
                key, name = opened
                stack.append(["class", "private" if key == "class" else "public", name, ""])
            else:
                stack.append(["other", None, "", stmt])
            stmt, stmt_line = "", line
        elif c == "}":
            closed = stack.pop() if stack else ["other", None, "", ""]
            # A braced initialiser or a lambda inside a class: the declaration goes on to its `;`.
            stmt = closed[3] + "{}" if closed[0] == "other" and stack and stack[-1][0] == "class" \
                and initialises_member(closed[3]) else ""
            if not stmt:
                stmt_line = line
        elif c == ";":
            check(stmt, stmt_line)
            stmt, stmt_line = "", line
        else:
            if not stmt.strip():
                stmt_line = line
            stmt += c
            if stack and stack[-1][0] == "class" and c == ":":
                m = ACCESS.search(stmt)
                if m:
                    stack[-1][1] = m.group(1)
                    stmt = ""
    return hits


def check(root):
    found = []
    for top in SOURCE_DIRS:
        for path in sorted((root / top).rglob("*")):
            if path.suffix in SUFFIXES and path.is_file():
                for at, cls, name in public_members(path.read_text(encoding="utf-8", errors="replace")):
                    found.append(f"{path.relative_to(root)}:{at}: {cls}::{name} is public; make it private "
                                 "(an accessor or a setter for who needs it)")
    for f in found:
        print(f)
    return 1 if found else 0


CASES = [
    ("struct S { int _a = 0; float _b{1}; int c; };", ["_a", "_b"]),
    ("class C { int _a; public: int b; std::map<int, int> _m; private: int _z; };", ["_m"]),
    ("class C { protected: int _shared; };", []),
    ("struct S { private: int _a; public: static inline int _s = 3; };", ["_s"]),
    ("template <class T> struct S { T _t{}; };", ["_t"]),
    ("template <class T> class C : public B<T> { public: T _t{}; };", ["_t"]),
    ("class C { public: void F(int _p = 2); void G(int _q, int r) { int _local = 0; } };", []),
    ("class C { public: std::function<void()> _cb = [] { return; }; int ok; };", ["_cb"]),
    ("class C { public: int F() const { return _x; } private: int _x = 0; };", []),
    ("class C { public: bool operator==(const C& o) const { return _x == o._x; } private: int _x; };", []),
    ("class C { public: C() : _x(1) {} int _y{2}; private: int _x; };", ["_y"]),
    ("enum class E { _a, _b };", []),
    ("struct S { // int _commented;\n  const char* text = \"int _quoted;\"; };", []),
    ("namespace n { struct S { unsigned _bits : 3; }; }", ["_bits"]),
    ("void F() { struct Local { int _a; }; }", ["_a"]),
    ("class C { public: struct Inner { int _a; }; Inner _inner; };", ["_a", "_inner"]),
]


def self_test():
    wrong = []
    for source, expected in CASES:
        got = [name for _, _, name in public_members(source)]
        if got != expected:
            wrong.append(f"{source!r}: expected {expected}, found {got}")
    for w in wrong:
        print(w)
    if wrong:
        return 1
    print(f"check_private_fields: {len(CASES)} cases decided as expected")
    return 0


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    return check(root)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
