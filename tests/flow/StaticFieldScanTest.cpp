// Every piece of process-wide state in the game folders lives on the reset facility
// (engine::ProcessStatic, or a singleton, which registers itself), so a fresh launch
// cannot miss one: this reads the game's sources and names each static data member,
// function-local static and namespace-scope variable that is neither on it nor constant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

struct Token {
  std::string Text;
  int Line = 0;
};

struct Finding {
  int Line = 0;
  std::string Name;
  std::string Text;
};

// Comments and preprocessor lines become blanks and the insides of string and
// character literals spaces; newlines stay, so lines keep their numbers.
std::string Blank(const std::string& src) {
  std::string out = src;
  size_t i = 0;
  bool lineStart = true;
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < out.size(); ++k) {
      if (out[k] != '\n') out[k] = ' ';
    }
  };
  while (i < src.size()) {
    const char c = src[i];
    if (c == '\n') {
      lineStart = true;
      ++i;
      continue;
    }
    if (lineStart && c == '#') {  // to the end of the line, with its continuations
      size_t end = i;
      while (end < src.size() && !(src[end] == '\n' && (end == 0 || src[end - 1] != '\\'))) ++end;
      blank(i, end);
      i = end;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) lineStart = false;
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      const size_t end = src.find('\n', i);
      blank(i, end == std::string::npos ? src.size() : end);
      i = end == std::string::npos ? src.size() : end;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      const size_t end = src.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? src.size() : end + 2;
      blank(i, stop);
      i = stop;
    } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
      const size_t open = src.find('(', i + 2);
      const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      const size_t end = src.find(close, open);
      const size_t stop = end == std::string::npos ? src.size() : end + close.size();
      blank(i + 2, stop - 1);
      i = stop;
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1])) &&
                                           i + 1 < src.size() && std::isxdigit(static_cast<unsigned char>(src[i + 1]))))) {
      size_t k = i + 1;
      while (k < src.size() && src[k] != c && src[k] != '\n') k += src[k] == '\\' ? 2 : 1;
      blank(i + 1, k);
      i = k + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// Two-character operators, so that a lone "=" is always an initialiser's (">>" stays
// two tokens: it closes two template argument lists).
bool IsPair(const std::string& two) {
  static const char* const kPairs[] = {"::", "->", "==", "!=", "<=", ">=", "+=", "-=", "*=",
                                       "/=", "%=", "&=", "|=", "^=", "&&", "||"};
  return std::any_of(std::begin(kPairs), std::end(kPairs), [&](const char* p) { return two == p; });
}

std::vector<Token> Tokens(const std::string& blanked) {
  std::vector<Token> tokens;
  int line = 1;
  for (size_t i = 0; i < blanked.size();) {
    const char c = blanked[i];
    if (c == '\n') ++line;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t k = i;
      while (k < blanked.size() && (std::isalnum(static_cast<unsigned char>(blanked[k])) || blanked[k] == '_')) ++k;
      tokens.push_back({blanked.substr(i, k - i), line});
      i = k;
    } else if (const std::string two = blanked.substr(i, 2); IsPair(two)) {
      tokens.push_back({two, line});
      i += 2;
    } else {
      tokens.push_back({std::string(1, c), line});
      ++i;
    }
  }
  return tokens;
}

bool Has(const std::vector<Token>& s, const char* text) {
  return std::any_of(s.begin(), s.end(), [&](const Token& t) { return t.Text == text; });
}

// The declaration part: up to the first top-level "=" or the end.
std::vector<Token> Declarator(const std::vector<Token>& s) {
  std::vector<Token> out;
  int angle = 0, paren = 0;
  for (const Token& t : s) {
    if (t.Text == "<") ++angle;
    if (t.Text == ">" && angle > 0) --angle;
    if (t.Text == "(") ++paren;
    if (t.Text == ")") --paren;
    if (t.Text == "=" && angle == 0 && paren == 0 && !(!out.empty() && out.back().Text == "operator")) break;
    out.push_back(t);
  }
  return out;
}

// A function (or operator) declaration: a "(" outside template arguments that does not
// open a pointer or reference declarator.
bool IsFunction(const std::vector<Token>& d) {
  if (Has(d, "operator")) return true;
  int angle = 0;
  for (size_t i = 0; i < d.size(); ++i) {
    if (d[i].Text == "<") ++angle;
    if (d[i].Text == ">" && angle > 0) --angle;
    if (d[i].Text == "(" && angle == 0) {
      return !(i + 1 < d.size() && (d[i + 1].Text == "*" || d[i + 1].Text == "&" || d[i + 1].Text == "&&"));
    }
  }
  return false;
}

bool IsWord(const Token& t) { return std::isalpha(static_cast<unsigned char>(t.Text[0])) || t.Text[0] == '_'; }

// The declared name: the last word before the initialiser or array bounds, or the one
// a pointer declarator "(*name)" holds.
Token NameOf(const std::vector<Token>& d) {
  Token name;
  int angle = 0;
  for (size_t i = 0; i < d.size(); ++i) {
    if (d[i].Text == "<") ++angle;
    if (d[i].Text == ">" && angle > 0) --angle;
    if (angle != 0) continue;
    if (d[i].Text == "(" && i + 2 < d.size() && (d[i + 1].Text == "*" || d[i + 1].Text == "&")) return d[i + 2];
    if (d[i].Text == "[" || d[i].Text == "(" || d[i].Text == "{") break;
    if (IsWord(d[i])) name = d[i];
  }
  return name;
}

// On the facility, or constant all the way: every level (split at top-level * and &)
// is const, or the whole is constexpr.
bool IsAllowedData(const std::vector<Token>& d) {
  if (Has(d, "constexpr")) return true;
  int angle = 0;
  bool levelConst = false;
  for (const Token& t : d) {
    if (t.Text == "<") ++angle;
    if (t.Text == ">" && angle > 0) --angle;
    if (angle != 0) continue;
    if (t.Text == "ProcessStatic") return true;
    if (t.Text == "const") levelConst = true;
    if (t.Text == "*" || t.Text == "&" || t.Text == "&&") {
      if (!levelConst) return false;
      levelConst = false;
    }
    if (t.Text == "{" || t.Text == "[") break;
  }
  return levelConst;
}

std::string Join(const std::vector<Token>& s) {
  std::string out;
  for (const Token& t : s) out += (out.empty() ? "" : " ") + t.Text;
  return out;
}

enum class Scope { Namespace, Class, Body, Enum };

class Scanner {
 public:
  std::vector<Finding> Scan(const std::string& source) {
    findings_.clear();
    const std::vector<Token> tokens = Tokens(Blank(source));
    struct Frame {
      Scope Kind;
      std::vector<Token> Outer;  // the statement the block interrupted
      int OuterParen;
      bool Resumes;  // the statement goes on after the block (initialisers, lambdas, classes)
    };
    std::vector<Frame> frames;
    std::vector<Token> stmt;
    int paren = 0;
    auto scope = [&] { return frames.empty() ? Scope::Namespace : frames.back().Kind; };
    for (const Token& t : tokens) {
      if (scope() == Scope::Enum && t.Text != "{" && t.Text != "}") continue;
      if (t.Text == "(") ++paren;
      if (t.Text == ")") paren = std::max(0, paren - 1);
      if (scope() == Scope::Class && t.Text == ":" && stmt.size() == 1 &&
          (stmt[0].Text == "public" || stmt[0].Text == "private" || stmt[0].Text == "protected")) {
        stmt.clear();
        continue;
      }
      if (t.Text == ";" && paren == 0) {
        End(scope(), stmt);
        stmt.clear();
        continue;
      }
      if (t.Text == "{") {
        const Scope inner = Opening(scope(), stmt, paren);
        const bool resumes = inner != Scope::Namespace && !(inner == Scope::Body && FunctionHead(scope(), stmt, paren));
        if (scope() == Scope::Body && paren == 0) Check(Scope::Body, stmt);  // "static T x{...}"
        frames.push_back({inner, resumes ? stmt : std::vector<Token>(), paren, resumes});
        if (resumes) frames.back().Outer.push_back({"{}", t.Line});
        stmt.clear();
        paren = 0;
        continue;
      }
      if (t.Text == "}") {
        if (scope() == Scope::Body) Check(Scope::Body, stmt);
        if (frames.empty()) continue;
        Frame f = std::move(frames.back());
        frames.pop_back();
        stmt = f.Resumes ? std::move(f.Outer) : std::vector<Token>();
        paren = f.Resumes ? f.OuterParen : 0;
        continue;
      }
      stmt.push_back(t);
    }
    return findings_;
  }

 private:
  // Past "template <...>" at the statement's start.
  static std::vector<Token>::const_iterator PastTemplateHead(const std::vector<Token>& stmt) {
    int angle = 0;
    for (auto it = stmt.begin() + 1; it != stmt.end(); ++it) {
      if (it->Text == "<") ++angle;
      if (it->Text == ">" && --angle == 0) return it + 1;
    }
    return stmt.end();
  }

  // A function's body opens here (the statement is its head).
  static bool FunctionHead(Scope outer, const std::vector<Token>& stmt, int paren) {
    return outer != Scope::Body && paren == 0 && Declarator(stmt).size() == stmt.size() && IsFunction(stmt);
  }

  static Scope Opening(Scope outer, const std::vector<Token>& stmt, int paren) {
    if (outer == Scope::Body || paren > 0) return Scope::Body;  // blocks, lambdas, braced lists
    size_t i = 0;
    while (i < stmt.size() && (stmt[i].Text == "inline" || stmt[i].Text == "export")) ++i;
    if (i < stmt.size() && stmt[i].Text == "namespace") return Scope::Namespace;
    if (i < stmt.size() && stmt[i].Text == "extern" && i + 1 < stmt.size() && stmt[i + 1].Text == "\"") {
      return Scope::Namespace;
    }
    if (i < stmt.size() && stmt[i].Text == "template") i = PastTemplateHead(stmt) - stmt.begin();
    if (i < stmt.size() && stmt[i].Text == "enum") return Scope::Enum;
    if (i < stmt.size() && (stmt[i].Text == "class" || stmt[i].Text == "struct" || stmt[i].Text == "union") &&
        !Has(stmt, "=")) {
      return Scope::Class;
    }
    return Scope::Body;  // a function body or an initialiser
  }

  // A statement ended with ";" in the given scope.
  void End(Scope scope, const std::vector<Token>& stmt) {
    if (scope == Scope::Namespace) {
      Namespace(stmt);
    } else {
      Check(scope, stmt);
    }
  }

  void Namespace(std::vector<Token> stmt) {
    // A variable template is data like any other; its parameters are not.
    if (!stmt.empty() && stmt.front().Text == "template") stmt.erase(stmt.begin(), PastTemplateHead(stmt));
    if (stmt.empty()) return;
    const std::string& first = stmt.front().Text;
    for (const char* word : {"using", "typedef", "namespace", "static_assert", "friend", "concept"}) {
      if (first == word) return;
    }
    // A type's declaration or definition, with no variable after its body.
    const bool type = first == "class" || first == "struct" || first == "union" || first == "enum";
    if (type && (stmt.back().Text == "{}" || !Has(stmt, "{}"))) return;
    Data(stmt);
  }

  // Class and body scopes: only what is declared static (or per thread) is process-wide.
  void Check(Scope scope, const std::vector<Token>& stmt) {
    auto at = std::find_if(stmt.begin(), stmt.end(),
                           [](const Token& t) { return t.Text == "static" || t.Text == "thread_local"; });
    if (at == stmt.end() || Has(stmt, "friend") || Has(stmt, "using") || Has(stmt, "typedef")) return;
    if (scope == Scope::Body) {
      // A block-scope static is always a variable (a function there cannot be static);
      // the statement may begin with the blocks before it.
      Data(std::vector<Token>(at, stmt.end()), /*mayBeFunction=*/false);
      return;
    }
    Data(stmt);
  }

  void Data(const std::vector<Token>& stmt, bool mayBeFunction = true) {
    const std::vector<Token> d = Declarator(stmt);
    if (d.empty() || (mayBeFunction && IsFunction(d))) return;
    if (IsAllowedData(d)) return;
    const Token name = NameOf(d);
    if (name.Text.empty()) return;
    for (const Finding& f : findings_) {
      if (f.Line == name.Line && f.Name == name.Text) return;  // seen at its "{" already
    }
    findings_.push_back({name.Line, name.Text, Join(d)});
  }

  std::vector<Finding> findings_;
};

std::vector<std::string> Names(const std::vector<Finding>& findings) {
  std::vector<std::string> names;
  for (const Finding& f : findings) names.push_back(f.Name);
  return names;
}

TEST(StaticFieldScan, NamesWhatIsNeitherOnTheFacilityNorConstant) {
  const struct {
    const char* name;
    const char* source;
    std::vector<std::string> found;
  } cases[] = {
      {"a plain static field", "class A {\n public:\n  inline static bool flag = false;\n  static int count;\n};",
       {"flag", "count"}},
      {"fields on the facility", "class A {\n  inline static engine::ProcessStatic<bool> flag{false};\n};", {}},
      {"constants", "struct A { static constexpr int kMax = 3; static const std::string kName; };", {}},
      {"functions beside a field",
       "class A {\n  static void Reset();\n  static bool Get() { return true; }\n"
       "  static std::function<void()> handler;\n  static int (*hook)(int);\n};",
       {"handler", "hook"}},
      {"braced fields", "class A {\n  static std::function<void()> handler{};\n  static int n{0};\n};",
       {"handler", "n"}},
      {"a variable template, a variable after its type",
       "template <class T>\ninline T zero{};\nstruct { int a; } unnamed;", {"zero", "unnamed"}},
      {"a template's field", "template <class T>\nstruct H { static T value; };", {"value"}},
      {"per thread", "struct B { int a; static thread_local int perThread; };", {"perThread"}},
      {"namespace scope", "namespace {\nint counter = 0;\nstd::vector<int> seen;\nconst int kLimit = 4;\n}",
       {"counter", "seen"}},
      {"pointers", "namespace game {\nRegistry* const registry = nullptr;\nconst char* const kNames[] = {\"a\"};\n"
                   "const std::map<int, Foo*> kTable;\n}",
       {"registry"}},
      {"function-local statics",
       "int F() {\n  static std::map<int, int> cache;\n  static const int kOnce = 1;\n"
       "  if (kOnce) { return 1; } static Foo made(1, 2);\n  static Bar braced{3};\n  return 0;\n}",
       {"cache", "made", "braced"}},
      {"a lambda in an initialiser",
       "const auto kTable = [] {\n  static int filled = 0;\n  return filled;\n}();", {"filled"}},
      {"after an initialiser list", "A::A() : a_{1}, b_(2) {\n  static int n = 0;\n}\nint after = 1;",
       {"n", "after"}},
      {"after an operator", "bool operator<(const A& a, const A& b) { return a.x < b.x; }\nstatic int later = 0;",
       {"later"}},
      {"after comparison and assignment operators",
       "bool operator==(const A& a, const A& b) { return a.x == b.x; }\nint after = 1;\n"
       "struct S {\n  S& operator=(const S&) { return *this; }\n  static int n;\n};",
       {"after", "n"}},
      {"comments, strings and macros",
       "// static int x;\n/* static int y; */\nconst char* const kText = \"static int z;\";\n"
       "#define DECLARE static int w;\nchar c = '{';\n",
       {"c"}},
      {"types, enums and declarations",
       "enum class E { A = 1, B };\nstruct F;\nusing G = int;\nvoid H(int x);\ntemplate <class T> T I(T t);\n"
       "class J final : public K<J> {\n  J() = default;\n};",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scanner scanner;
    EXPECT_EQ(Names(scanner.Scan(c.source)), c.found);
  }
  // A finding names the line of the declared name and the declaration, specifiers and all.
  Scanner scanner;
  const std::vector<Finding> found = scanner.Scan("class A {\n public:\n  // the count\n  inline static\n    int count = 0;\n};");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Line, 5);
  EXPECT_EQ(found[0].Text, "inline static int count");
}

// Kept off the facility on purpose, each with its reason: the same at every launch.
struct Allowed {
  const char* file;  // under src/
  const char* name;
  const char* why;
};
constexpr Allowed kAllowed[] = {
    {"ui/eUI.cpp", "types", "the popup ids' classes, bound by each class as it is first used; never different"},
};

fs::path SourceDir() {
  return test_support::SourceTree() / "src";
}

TEST(StaticFieldScan, TheGameFoldersKeepTheirProcessStateOnTheFacility) {
  const fs::path src = SourceDir();
  ASSERT_TRUE(fs::is_directory(src / "platform")) << "cannot find the sources at " << src;
  std::vector<std::string> unused;
  for (const Allowed& a : kAllowed) unused.push_back(std::string(a.file) + " " + a.name);
  int files = 0;
  for (const auto& folder : fs::directory_iterator(src)) {
    // Every folder but the engine's is a game folder, new ones included.
    if (!folder.is_directory() || folder.path().filename() == "platform") continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inl")) continue;
      ++files;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string relative = entry.path().lexically_relative(src).generic_string();
      Scanner scanner;
      for (const Finding& f : scanner.Scan(text.str())) {
        const std::string key = relative + " " + f.Name;
        const auto allowed = std::find(unused.begin(), unused.end(), key);
        if (allowed != unused.end()) {
          unused.erase(allowed);
          continue;
        }
        ADD_FAILURE() << "src/" << relative << ":" << f.Line << ": " << f.Name
                      << " is process-wide state off the reset facility (make it an engine::ProcessStatic, "
                         "or constant): "
                      << f.Text;
      }
    }
  }
  EXPECT_GT(files, 100) << "the game folders under " << src << " look empty";
  for (const std::string& key : unused) ADD_FAILURE() << "allowed but no longer there: " << key;
}

}  // namespace
