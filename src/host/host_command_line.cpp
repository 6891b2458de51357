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

}  // namespace

HostCommandLine split_host_options(const std::vector<std::string>& arguments) {
    HostCommandLine result;
    for (const std::string& argument : arguments) {
        if (argument.rfind("--", 0) != 0) {
            result.program_arguments.push_back(argument);
        } else if (result.error.empty()) {
            take_option(argument, result.settings, result.error);
        }
    }
    return result;
}

std::string host_options_help() {
    std::string text = "Host options (taken out before the program sees its command line):\n";
    for (const HostOption& option : host_options()) {
        std::string spelled = "  --" + std::string(option.name);
        if (!option.value.empty()) spelled += "=" + std::string(option.value);
        spelled.resize(std::max<size_t>(spelled.size() + 2, 36), ' ');
        text += spelled + std::string(option.help);
        text += "\n";
    }
    return text;
}

}  // namespace host
