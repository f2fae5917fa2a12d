/*
 * Readers that turn option text into checked values for add_typed_option. Each returns an empty
 * string on success or a message on refusal. count_reader wraps parse_count and puts the accepted
 * range into its message, and add_samples_option ties --samples to that reader.
 */
#include "cli/typed_options.h"

#include <charconv>

#include "cli/cli_text.h"
#include "core/analysis/tolerance.h"

namespace tempnet_cli {

std::string read_number(const std::string& text, double& value) {
    const std::optional<double> v = parse_number(text);
    if (!v) return "\"" + text + "\" is not a number";
    value = *v;
    return "";
}

std::string read_positive_number(const std::string& text, double& value) {
    if (std::string why = read_number(text, value); !why.empty()) return why;
    // value has already been written when the sign is refused; add_typed_option copies into its
    // target only when the text is accepted.
    return value > 0 ? std::string() : "\"" + text + "\" is not greater than 0";
}

std::string read_non_negative_number(const std::string& text, double& value) {
    if (std::string why = read_number(text, value); !why.empty()) return why;
    return value >= 0 ? std::string() : "\"" + text + "\" is negative";
}

std::optional<std::uint64_t> parse_count(const std::string& text, std::uint64_t least, std::uint64_t most) {
    // Allowing digits only rejects signs, spaces and forms like "+5" or "-1" before from_chars
    // sees them.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    std::uint64_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Overflow sets result_out_of_range, so "18446744073709551616" is refused rather than wrapped.
    if (error != std::errc() || end != text.data() + text.size() || v < least || v > most) return std::nullopt;
    return v;
}

OptionReader<std::uint64_t> count_reader(std::uint64_t least, std::uint64_t most, const std::string& why_most) {
    // Captures its bounds by value, because the reader runs long after count_reader returns.
    return [least, most, why_most](const std::string& text, std::uint64_t& value) {
        if (const auto v = parse_count(text, least, most)) {
            value = *v;
            return std::string();
        }
        return "\"" + text + "\" is not a whole number from " + std::to_string(least) + " to " +
               std::to_string(most) + why_most;
    };
}

void add_samples_option(CLI::App& sub, long& samples) {
    // The default shown in the help is whatever samples holds when this is called.
    add_typed_option(sub, "--samples", samples, count_reader(1, tempnet::max_monte_carlo_samples), "Monte Carlo boards")
        ->type_name("N")
        ->default_str(std::to_string(samples));
}

}  // namespace tempnet_cli
