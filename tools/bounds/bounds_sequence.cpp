// SPDX-License-Identifier: MIT
// Checks that the interval model follows the library's sequence of calls.
//
// The model of the ladder step, of the inversion chain and of the end of
// the scalar multiplication is written by hand after the library's code;
// this program reads both sources and compares, section by section, the
// sequence of field operations, conditional swaps and loops with their
// destinations and operands. A reordered, added or dropped call on either
// side fails the test, which names the first difference.
//
// Usage: bounds_sequence LIBRARY_SOURCE MODEL_DIRECTORY

#include <stdio.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct section {
  const char *name;
  const char *library_start;  // the text after which the section begins
  const char *library_end;    // the text that ends it
  const char *model_file;
  const char *model_start;
  const char *model_end;
};

const section sections[] = {
    {"ladder loop", "for (int32_t i = 254; i >= 0; i--) {", "\n  }\n",
     "ladder_model.h", "constexpr ladder_state ladder_iteration(", "\n}\n"},
    {"ladder step", "void ladder_step(", "\n}\n", "ladder_model.h",
     "constexpr ladder_state ladder_step(", "\n}\n"},
    {"after the ladder", "\n  }\n  cswap(swap, x_2, x_3);",
     "\n}\n", "ladder_model.h", "ladder_state s = ladder_invariant(log, x_1);",
     "encode_point(log, dst"},
    {"field_invert", "static void field_invert(", "\n}\n", "field_model.h",
     "constexpr field_range field_invert(", "\n}\n"},
};

bool file_read(const std::string &path, std::string *text) {
  std::ifstream in(path);
  if (!in) {
    fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

// The text between the first start marker and the end marker after it.
bool section_cut(const std::string &text, const char *start, const char *end,
                 std::string *body) {
  const size_t from = text.find(start);
  if (from == std::string::npos) {
    return false;
  }
  const size_t to = text.find(end, from + std::string(start).size());
  if (to == std::string::npos) {
    return false;
  }
  *body = text.substr(from, to - from);
  return true;
}

std::vector<std::string> arguments_split(const std::string &list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t first = item.find_first_not_of(' ');
    std::string trimmed = first == std::string::npos ? "" : item.substr(first);
    if (trimmed.rfind("s.", 0) == 0) {
      trimmed = trimmed.substr(2);  // the model's ladder state s
    }
    out.push_back(trimmed);
  }
  return out;
}

// One call as "name dst <- operands", or a loop as "for FROM..TO".
// Library calls write through their first argument (cswap's first is the
// flag); model calls return their result and take the ledger first.
std::vector<std::string> calls_of(const std::string &body, bool model) {
  static const std::regex loop(R"(for \((?:int32_t )?i = (\d+); i < (\d+); i \+= 2\))");
  static const std::regex call(
      R"(^\s*(?:(?:(?:const )?field_range )?([\w.]+) = |(return ))?(field_\w+|cswap)\((.*)\);)");
  std::vector<std::string> out;
  std::stringstream in(body);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, loop)) {
      out.push_back("for " + m[1].str() + ".." + m[2].str());
      continue;
    }
    if (!std::regex_search(line, m, call)) {
      continue;
    }
    std::vector<std::string> args = arguments_split(m[4].str());
    const std::string name = m[3].str();
    std::string dst;
    if (model) {
      args.erase(args.begin(), args.begin() + (name == "cswap" ? 0 : 1));
      dst = name == "cswap" ? "" : m[2].matched ? "dst" : m[1].str();
      if (dst.rfind("s.", 0) == 0) {
        dst = dst.substr(2);
      }
    } else {
      args.erase(args.begin());  // dst, or cswap's flag
      dst = name == "cswap" ? "" : arguments_split(m[4].str())[0];
    }
    std::string text = name + " " + dst + " <-";
    for (const std::string &a : args) {
      text += " " + a;
    }
    out.push_back(text);
  }
  return out;
}

bool section_check(const section &s, const std::string &library,
                   const std::string &model_dir) {
  std::string model;
  std::string library_body;
  std::string model_body;
  if (!file_read(model_dir + "/" + s.model_file, &model)) {
    return false;
  }
  if (!section_cut(library, s.library_start, s.library_end, &library_body) ||
      !section_cut(model, s.model_start, s.model_end, &model_body)) {
    fprintf(stderr, "%s: section markers not found\n", s.name);
    return false;
  }
  const std::vector<std::string> want = calls_of(library_body, false);
  const std::vector<std::string> have = calls_of(model_body, true);
  const size_t n = want.size() > have.size() ? want.size() : have.size();
  for (size_t i = 0; i < n; i++) {
    const std::string w = i < want.size() ? want[i] : "(nothing)";
    const std::string h = i < have.size() ? have[i] : "(nothing)";
    if (w != h) {
      fprintf(stderr, "%s, call %zu: library has \"%s\", model has \"%s\"\n",
              s.name, i + 1, w.c_str(), h.c_str());
      return false;
    }
  }
  printf("%s: %zu calls and loops match\n", s.name, want.size());
  return !want.empty();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s LIBRARY_SOURCE MODEL_DIRECTORY\n", argv[0]);
    return 2;
  }
  std::string library;
  if (!file_read(argv[1], &library)) {
    return 2;
  }
  bool ok = true;
  for (const section &s : sections) {
    ok = section_check(s, library, argv[2]) && ok;
  }
  return ok ? 0 : 1;
}
