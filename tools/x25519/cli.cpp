// SPDX-License-Identifier: MIT
#include "cli.h"

#include "failure.h"
#include "help.h"
#include "pem.h"

#include <string_view>
#include <vector>

namespace {

// What a command accepts besides --hex and --help.
struct cli_command {
  std::string_view name;
  void (*run)(const command_options &);
  const char *help;
  bool takes_key;   // --key FILE
  bool takes_out;   // --out FILE and --force
  bool takes_peer;  // the operand PEER_PUBLIC or --peer FILE
  bool writes_key;  // its result is a key, which --pem writes as a PEM block
  bool takes_public = false;  // --public: an Ed25519 public key instead of a private key
  bool takes_ed25519 = false;  // --ed25519: an Ed25519 private key, and its public key
  bool signs = false;     // standard input is the message: --key FILE is needed; --raw
  bool verifies = false;  // standard input is the message: --signature FILE is needed
};

constexpr cli_command cli_commands[] = {
    {"genkey", command_genkey, help_genkey, false, true, false, true},
    {"pubkey", command_pubkey, help_pubkey, true, false, false, true, false, true},
    {"shared", command_shared, help_shared, true, false, true, false},
    {"convert", command_convert, help_convert, true, true, false, true, true},
    {"sign", command_sign, help_sign, true, false, false, false, false, false, true},
    {"verify", command_verify, help_verify, false, false, true, false, false, false, false, true},
};

[[noreturn]] void cli_usage(const std::string &message) {
  throw failure{exit_usage, message};
}

std::string cli_try_help(std::string_view command) {
  return " (try 'x25519 " + std::string(command) + (command.empty() ? "" : " ") + "--help')";
}

const cli_command *cli_find(std::string_view name) {
  for (const cli_command &command : cli_commands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// Reads `--name FILE` or `--name=FILE` at argv[at] into value, moving at
// past FILE; returns false when argv[at] is another option.
bool cli_file_option(int argc, char **argv, int &at, std::string_view name,
                     std::optional<std::string> &value, std::string_view command) {
  std::string_view arg = argv[at];
  std::string given;
  if (arg == name) {
    if (at + 1 < argc) given = argv[++at];
  } else if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
             arg[name.size()] == '=') {
    given = arg.substr(name.size() + 1);
  } else {
    return false;
  }
  std::string prefix = std::string(command) + ": option '" + std::string(name) + "' ";
  if (given.empty()) cli_usage(prefix + "needs a FILE argument");
  if (value) cli_usage(prefix + "given twice");
  value = given;
  return true;
}

// Checks the operands after the options.
void cli_check_operands(const cli_command &command, const std::vector<std::string> &operands,
                        command_options &options) {
  std::string name(command.name);
  if (command.takes_peer) {
    if (options.peer_file) {
      if (!operands.empty()) cli_usage(name + ": give PEER_PUBLIC or '--peer FILE', not both");
      return;
    }
    if (operands.empty()) {
      cli_usage(name + ": missing PEER_PUBLIC argument or '--peer FILE'" + cli_try_help(name));
    }
    if (operands.size() > 1) {
      cli_usage(name + ": too many arguments: takes only PEER_PUBLIC" + cli_try_help(name));
    }
    options.peer = operands[0];
  } else if (!operands.empty()) {
    // The argument is not echoed: it may well be a private key, or the
    // message, which is read from standard input.
    cli_usage(name + ": takes no arguments" +
              (command.signs ? "; the message is read from standard input, the key from --key FILE"
               : command.takes_key
                   ? "; the private key is read from standard input or --key FILE"
                   : cli_try_help(name)));
  }
}

cli_action cli_parse_command(const cli_command &command, int argc, char **argv) {
  cli_action action{command.run, {}, {}};
  command_options &options = action.options;
  std::string name(command.name);
  std::vector<std::string> operands;
  bool options_ended = false;  // after "--", every argument is an operand
  for (int at = 2; at < argc; ++at) {
    std::string_view arg = argv[at];
    if (options_ended) {
      operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") return cli_action{nullptr, {}, command.help};
    if (command.takes_key && cli_file_option(argc, argv, at, "--key", options.key_file, name)) {
      continue;
    }
    if (command.takes_out && cli_file_option(argc, argv, at, "--out", options.out_file, name)) {
      continue;
    }
    if (command.takes_peer && cli_file_option(argc, argv, at, "--peer", options.peer_file, name)) {
      continue;
    }
    if (command.verifies &&
        cli_file_option(argc, argv, at, "--signature", options.signature_file, name)) {
      continue;
    }
    if (arg == "--hex") {
      options.format = key_format::hex;
    } else if (arg == "--pem") {
      if (!command.writes_key) {
        cli_usage(name + ": '--pem' does not apply: " +
                  (command.signs      ? "a signature has no PEM form"
                   : command.verifies ? "verify writes no key"
                                      : "a shared secret has no PEM form"));
      }
      options.pem = true;
    } else if (command.takes_public && arg == "--public") {
      options.ed25519_public = true;
    } else if (command.takes_ed25519 && arg == "--ed25519") {
      options.ed25519 = true;
    } else if (command.signs && arg == "--raw") {
      options.raw = true;
    } else if (command.takes_out && arg == "--force") {
      options.force = true;
    } else if (arg.size() > 1 && arg[0] == '-' && !pem_is_pem(arg)) {  // a PEM block is an operand
      cli_usage(name + ": unknown option '" + std::string(arg) + "'" + cli_try_help(name));
    } else {
      operands.emplace_back(arg);
    }
  }
  if (options.force && !options.out_file) cli_usage(name + ": '--force' needs '--out FILE'");
  // Standard input is the message: the key and the signature come from files.
  if (command.signs && !options.key_file) {
    cli_usage(name + ": missing '--key FILE': standard input is the message" + cli_try_help(name));
  }
  if (command.verifies && !options.signature_file) {
    cli_usage(name + ": missing '--signature FILE'" + cli_try_help(name));
  }

  if (options.ed25519_public && options.out_file) {
    cli_usage(name + ": '--out' is for private keys; a public key goes to standard output");
  }
  // Without a key to read, --hex chooses only how the key is written, as --pem does.
  if (!command.takes_key && options.pem && options.format == key_format::hex) {
    cli_usage(name + ": '--hex' and '--pem' are two forms of the key; choose one");
  }
  cli_check_operands(command, operands, options);
  return action;
}

// `x25519 help [COMMAND]` prints what `x25519 [COMMAND] --help` prints.
cli_action cli_parse_help(int argc, char **argv) {
  if (argc > 3) cli_usage("help: too many arguments: takes only COMMAND" + cli_try_help(""));
  std::string_view topic = argc == 3 ? argv[2] : "--help";
  if (topic == "-h" || topic == "--help" || topic == "help") {
    return cli_action{nullptr, {}, help_tool};
  }
  if (topic.size() > 1 && topic[0] == '-') {
    cli_usage("help: unknown option '" + std::string(topic) + "'" + cli_try_help(""));
  }
  const cli_command *command = cli_find(topic);
  if (!command) cli_usage("unknown command '" + std::string(topic) + "'" + cli_try_help(""));
  return cli_action{nullptr, {}, command->help};
}

}  // namespace

cli_action cli_parse(int argc, char **argv) {
  if (argc < 2) cli_usage("missing command" + cli_try_help(""));
  std::string_view first = argv[1];
  if (first == "-h" || first == "--help" || first == "--version") {
    if (argc > 2) cli_usage("'" + std::string(first) + "' takes no arguments");
    return cli_action{nullptr, {}, first == "--version" ? help_version : help_tool};
  }
  if (first.size() > 1 && first[0] == '-') {
    cli_usage("unknown option '" + std::string(first) + "'" + cli_try_help(""));
  }
  if (first == "help") return cli_parse_help(argc, argv);
  const cli_command *command = cli_find(first);
  if (!command) cli_usage("unknown command '" + std::string(first) + "'" + cli_try_help(""));
  return cli_parse_command(*command, argc, argv);
}
