#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "host/host_options.h"

namespace host {
namespace {

const HostOption* find_option(std::string_view name) {
    for (const HostOption& option : host_options())
        if (option.name == name) return &option;
    return nullptr;
}

// One "--name" or "--name=value" argument into the settings; false with `error` set otherwise.
bool take_option(std::string_view argument, HostSettings& settings, std::string& error) {
    std::string_view name = argument.substr(2);
    std::string_view value;
    size_t equals = name.find('=');
    bool has_value = equals != std::string_view::npos;
    if (has_value) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
    }
    const HostOption* option = find_option(name);
    if (option == nullptr) {
        error = "unknown host option " + std::string(argument) + " (--help lists them)";
        return false;
    }
    std::string spelled = "--" + std::string(name);
    if (option->value.empty() && has_value) {
        error = spelled + " takes no value";
        return false;
    }
    if (!option->value.empty() && !has_value) {
        error = spelled + " needs a value: " + spelled + "=" + std::string(option->value);
        return false;
    }
    return option->apply(value, settings, error);
}

// No option letter of the program names a top-level directory that a Linux system has, so
// the file system itself tells a path from an option.
bool is_host_path(const std::string& argument) {
    if (argument.size() < 2 || argument[0] != '/') return false;
    std::string top = argument.substr(0, argument.find('/', 1));
    struct stat status;
    return top.size() > 1 && ::stat(top.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

HostCommandLine split_host_options(const std::vector<std::string>& arguments) {
    HostCommandLine result;
    bool host_options_ended = false;
    for (const std::string& argument : arguments) {
        if (host_options_ended) {
            result.program_arguments.push_back(argument);
        } else if (argument == "--") {
            host_options_ended = true;
            continue;
        } else if (argument.rfind("--", 0) == 0) {
            if (result.error.empty()) take_option(argument, result.settings, result.error);
            continue;
        } else {
            result.program_arguments.push_back(is_host_path(argument) ? "A:" + argument : argument);
            ++result.batch_end;
        }
        result.typed_arguments.push_back(argument);
    }
    return result;
}

std::string host_options_help() {
    // Two columns within 79: the option, then its help in words wrapped at the line's end.
    constexpr size_t HELP_COLUMN = 26;
    constexpr size_t LINE_END = 79;  // the last column a line may fill
    std::string text;
    for (const HostOption& option : host_options()) {
        std::string line = "  --" + std::string(option.name);
        if (!option.value.empty()) line += "=" + std::string(option.value);
        if (line.size() + 2 > HELP_COLUMN) {
            text += line + "\n";
            line.clear();
        }
        line.resize(HELP_COLUMN, ' ');
        std::string_view words = option.help;
        while (!words.empty()) {
            size_t end = words.find(' ');
            std::string_view word = words.substr(0, end);
            if (line.size() > HELP_COLUMN && line.size() + 1 + word.size() > LINE_END) {
                text += line + "\n";
                line.assign(HELP_COLUMN, ' ');
            }
            if (line.size() > HELP_COLUMN) line += ' ';
            line += word;
            words = end == std::string_view::npos ? std::string_view{} : words.substr(end + 1);
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace host
