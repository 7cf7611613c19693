#include "framework/command_line.hpp"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iterator>

namespace framework {
namespace {

std::string version_text(const ProductInfo& product) {
    return product.product_name + " " + product.app_version.text();
}

std::string help_header(const ProductInfo& product) {
    return version_text(product) + "\n" + product.author_text + "\n" + product.description;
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
        if (definition.short_letter) names = std::string("-") + *definition.short_letter + "," + names;
        if (definition.takes_value) {
            options[definition.arg_name] = parser.add_option(names, values[definition.arg_name]);
            matches[definition.arg_name] = ArgMatch{nullptr, 0};
        } else {
            options[definition.arg_name] = parser.add_flag(names);
            matches[definition.arg_name] = ArgMatch{false, 0};
        }
    }

    // CLI11 wants the arguments last-first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        parser.parse(reversed);
    } catch (const CLI::CallForHelp&) {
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
        if (count == 0) continue;
        ArgMatch& match = matches[definition.arg_name];
        match.occurrences = count;
        match.value =
            definition.takes_value ? nlohmann::json(values[definition.arg_name]) : nlohmann::json(true);
    }
    return matches;
}

std::vector<std::string> process_arguments() {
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
