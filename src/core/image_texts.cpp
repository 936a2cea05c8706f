#include "core/image_texts.h"

namespace qt {

std::string_view on_off(bool on) { return on ? "ON" : "OFF"; }

std::string capcode_text(const Image& image, int n) {
    return std::to_string(capcode_get(image, n));
}

std::string_view rate_text(const Image& image) { return rates[field_get(image, field::rate_code)]; }

std::string frequency_text(const Image& image, int band) {
    const auto hz = frequency_of_image(image, band);
    if (!hz) return "?????????Hz";
    return std::to_string(*hz) + "Hz";
}

}  // namespace qt
