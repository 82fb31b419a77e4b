// Python str <-> std::u16string without loss: lone surrogates pass both ways, so every text
// the library holds reaches Python as it is and comes back unchanged. Included by every
// binding source before any other pybind11 use, so that this caster is the only one seen.
#pragma once

#include <pybind11/pybind11.h>

#include <bit>      // std::endian: the code units are in native order
#include <cstring>  // std::memcpy
#include <string>   // std::u16string

namespace pybind11::detail {

inline constexpr bool kLittleEndian = std::endian::native == std::endian::little;

template <>
struct type_caster<std::u16string> {
    PYBIND11_TYPE_CASTER(std::u16string, const_name("str"));

    bool load(handle src, bool) {
        if (!src || !PyUnicode_Check(src.ptr())) return false;
        PyObject* bytes = PyUnicode_AsEncodedString(
            src.ptr(), kLittleEndian ? "utf-16-le" : "utf-16-be", "surrogatepass");
        if (bytes == nullptr) {
            PyErr_Clear();
            return false;
        }
        const auto size = static_cast<std::size_t>(PyBytes_GET_SIZE(bytes));
        value.resize(size / 2);
        if (size != 0) std::memcpy(value.data(), PyBytes_AS_STRING(bytes), size);
        Py_DECREF(bytes);
        return true;
    }

    static handle cast(const std::u16string& s, return_value_policy, handle) {
        int byteOrder = kLittleEndian ? -1 : 1;  // native order, no mark expected
        PyObject* text = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(s.data()),
                                               static_cast<Py_ssize_t>(s.size() * 2),
                                               "surrogatepass", &byteOrder);
        if (text == nullptr) throw error_already_set();
        return text;
    }
};

}  // namespace pybind11::detail
