/*
 * Matches the process's arguments against a list of definitions with CLI11. For each defined name
 * it reports how often the name appeared and its value. Before CLI11 sees the arguments, a flag
 * written with "=" is refused and "--name=" for a value option is split into the name and an empty
 * argument. Help and version requests end matching early with a single entry; any other parse
 * error becomes a failure. process_arguments reads the running process's own arguments from /proc.
 */
#include "framework/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace framework {
namespace {

std::string version_text(const ProductInfo& product) {
    return product.product_name + " " + product.app_version.text();
}

std::string help_header(const ProductInfo& product) {
    // Product name with version, then author, then description, one per line, heading the help
    // text.
    return version_text(product) + "\n" + product.author_text + "\n" + product.description;
}

// "--name=" with nothing after the sign: CLI11 reads it as a missing value, but it is an
// empty one, the same as "--name" followed by an empty argument.
std::vector<std::string> with_empty_values_split(const std::vector<std::string>& arguments,
                                                 const std::vector<CommandLineArgument>& definitions) {
    std::vector<std::string> split;
    for (const auto& argument : arguments) {
        // Only the long form with an exactly empty value matches; "--out=x" and "-o=" reach CLI11
        // as written.
        const auto takes_empty_value = [&](const CommandLineArgument& definition) {
            return definition.takes_value && argument == "--" + definition.arg_name + "=";
        };
        if (std::ranges::any_of(definitions, takes_empty_value)) {
            // "--out=" becomes "--out" followed by "", so CLI11 sees a value that is present but
            // empty.
            split.push_back(argument.substr(0, argument.size() - 1));
            split.emplace_back();
        } else {
            split.push_back(argument);
        }
    }
    return split;
}

// A flag written with a value ("--max=false", even "--max=true"), which CLI11 would
// take as an override of the flag's value.
const std::string* flag_with_value(const std::vector<std::string>& arguments,
                                   const std::vector<CommandLineArgument>& definitions) {
    // Definitions are checked in their order, so the argument reported belongs to the earliest
    // flag definition, not to the earliest position on the command line.
    for (const auto& definition : definitions) {
        if (definition.takes_value) continue;
        const std::string written = "--" + definition.arg_name + "=";
        for (const auto& argument : arguments) {
            // The pointer is into `arguments` and stays valid only as long as that vector.
            if (argument.starts_with(written)) return &argument;
        }
    }
    return nullptr;
}

}  // namespace

Result<CommandLineMatches> match_command_line(const std::vector<std::string>& arguments,
                                              const std::vector<CommandLineArgument>& definitions,
                                              const ProductInfo& product) {
    CLI::App parser(help_header(product), product.product_name);
    parser.set_version_flag("-V,--version", version_text(product));

    // Each definition writes into its own slot; std::map keeps the addresses stable.
    CommandLineMatches matches;
    std::map<std::string, std::string> values;
    std::map<std::string, CLI::Option*> options;
    for (const auto& definition : definitions) {
        std::string names = "--" + definition.arg_name;
        // A short letter 'o' with the name "out" gives "-o,--out".
        if (definition.short_letter) names = std::string("-") + *definition.short_letter + "," + names;
        if (definition.takes_value) {
            options[definition.arg_name] = parser.add_option(names, values[definition.arg_name]);
            // Every defined name is in the result even when absent: a null value for options and
            // false for flags, with zero occurrences.
            matches[definition.arg_name] = ArgMatch{nullptr, 0};
        } else {
            options[definition.arg_name] = parser.add_flag(names);
            matches[definition.arg_name] = ArgMatch{false, 0};
        }
    }

    // Checked on the arguments as given, before the empty-value split.
    if (const std::string* refused = flag_with_value(arguments, definitions)) {
        return fail("command line not accepted: a flag takes no value: " + *refused);
    }
    // CLI11 wants the arguments last-first.
    const std::vector<std::string> split = with_empty_values_split(arguments, definitions);
    std::vector<std::string> reversed(split.rbegin(), split.rend());
    try {
        parser.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Help and version replace the whole result with one entry holding the text to print and
        // one occurrence.
        return CommandLineMatches{{"help", ArgMatch{parser.help(), 1}}};
    } catch (const CLI::CallForAllHelp&) {
        return CommandLineMatches{{"help", ArgMatch{parser.help("", CLI::AppFormatMode::All), 1}}};
    } catch (const CLI::CallForVersion&) {
        return CommandLineMatches{{"version", ArgMatch{parser.version(), 1}}};
    } catch (const CLI::ParseError& error) {
        return fail(std::string("command line not accepted: ") + error.what());
    }

    for (const auto& definition : definitions) {
        const CLI::Option* option = options[definition.arg_name];
        const auto count = option->count();
        // Names CLI11 never saw keep their defaults.
        if (count == 0) continue;
        ArgMatch& match = matches[definition.arg_name];
        match.occurrences = count;
        // An option's value is the text it was given, possibly empty; a flag's is true however
        // often it appeared, with the count kept in occurrences.
        match.value =
            definition.takes_value ? nlohmann::json(values[definition.arg_name]) : nlohmann::json(true);
    }
    return matches;
}

std::vector<std::string> process_arguments() {
    // The file holds the arguments, each ended by a NUL byte; a file that cannot be read yields no
    // arguments.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::string current;
    for (char c : all) {
        if (c == '\0') {
            arguments.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!arguments.empty()) arguments.erase(arguments.begin());  // the program itself
    return arguments;
}

}  // namespace framework
