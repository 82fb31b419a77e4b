// The user's decimal separator: GetLocaleInfoEx on Windows, the environment's locale
// elsewhere (newlocale, so the process's global locale stays untouched).

#include "platform/user_locale.h"

#ifdef _WIN32
#include <windows.h>  // GetLocaleInfoEx
#else
#include <langinfo.h>  // nl_langinfo_l, RADIXCHAR
#include <locale.h>    // newlocale, freelocale

#include <string_view>  // comparing the code set name
#endif

namespace jwwgaibu::platform {

#ifdef _WIN32

char16_t userDecimalSeparator() {
    wchar_t buffer[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8);
    // A separator of several characters cannot stand in one place; keep ".".
    if (length != 2) return u'.';
    return static_cast<char16_t>(buffer[0]);
}

#else

namespace {

// One character of the Basic Multilingual Plane from its UTF-8 bytes, or 0.
char16_t decodeSingleUtf8(const unsigned char* s) {
    if (s[0] != 0 && s[0] < 0x80 && s[1] == 0) return s[0];
    if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80 && s[2] == 0) {
        const unsigned c = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
        return c >= 0x80 ? static_cast<char16_t>(c) : 0;
    }
    if ((s[0] & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80 && s[3] == 0) {
        const unsigned c = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        return c >= 0x800 && (c < 0xD800 || c > 0xDFFF) ? static_cast<char16_t>(c) : 0;
    }
    return 0;
}

}  // namespace

char16_t userDecimalSeparator() {
    // "" names the locale the environment selects for the numeric category.
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return u'.';
    const auto* radix = reinterpret_cast<const unsigned char*>(nl_langinfo_l(RADIXCHAR, locale));
    char16_t separator = radix != nullptr ? decodeSingleUtf8(radix) : 0;
    // Bytes of another character set cannot be told apart from UTF-8 here; only ASCII and
    // UTF-8 locales give anything but ".".
    if (separator >= 0x80) {
        const char* codeset = nl_langinfo_l(CODESET, locale);
        const bool utf8 = codeset != nullptr && (std::string_view(codeset) == "UTF-8" ||
                                                 std::string_view(codeset) == "utf8");
        if (!utf8) separator = 0;
    }
    freelocale(locale);
    return separator != 0 ? separator : u'.';
}

#endif

}  // namespace jwwgaibu::platform
