// How Python reaches the records and tables inside an exchange data object without copying
// them: a RecordRef finds its record anew on every access (the tables move when they grow),
// and keeps the Python object that owns the memory alive. A record made in Python owns its
// value instead.
#pragma once

#include "text_caster.h"  // first: the one str caster

#include "JwwGaibu.h"  // TJGdata

#include <cstddef>     // std::size_t
#include <exception>   // errors of the plain C functions
#include <functional>  // the resolvers
#include <memory>      // std::shared_ptr for records made in Python
#include <span>        // a table's valid elements
#include <string>      // names
#include <utility>     // std::move

namespace tovrek::python {

namespace py = pybind11;

// Where a record is: element `index` of a table of the exchange data (the table's valid part
// found anew each time, so it may move and shrink), or what `at` gives (a record of its own,
// a field or a nested record). Two pointers for the tables, so that a million elements make
// no allocation of their own.
template <class T>
struct RecordPlace {
    TJGdata* data = nullptr;                    // the exchange data of a table element
    std::span<T> (*table)(TJGdata&) = nullptr;  // that element's table, its valid part
    std::function<T*()> at;                     // anything else
    int index = -1;                             // position in the table, else -1

    T* find() const {
        if (table != nullptr) {
            const std::span<T> s = table(*data);
            const auto i = static_cast<std::size_t>(index);
            return i < s.size() ? &s[i] : nullptr;
        }
        return at ? at() : nullptr;
    }
};

// A record inside a table or a field of the exchange data, or a record of its own.
template <class T>
struct RecordRef {
    py::object owner;  // keeps the memory of the record alive; None for an own value
    RecordPlace<T> place;
    int kind = 0;  // entity kind code when it came from an entity table

    static RecordRef own(T value = T()) {
        auto held = std::make_shared<T>(std::move(value));
        return RecordRef{py::none(), {nullptr, nullptr, [held] { return held.get(); }, -1}};
    }

    int index() const { return place.index; }

    T& get() const {
        T* p = place.find();
        if (p == nullptr) throw py::index_error("the record is no longer in its table");
        return *p;
    }
};

// The valid elements of a table: the first XN of an entity table, a whole fixed table.
template <class T>
struct TableView {
    py::object owner;  // the exchange data
    TJGdata* data = nullptr;
    std::span<T> (*elements)(TJGdata&) = nullptr;
    std::string name;  // the field's name, for repr
    int kind = 0;      // entity kind code of an entity table, else 0

    std::span<T> now() const { return elements(*data); }

    // Position i (negative from the end) checked against the elements there now.
    std::size_t position(py::ssize_t i) const {
        const auto n = static_cast<py::ssize_t>(now().size());
        if (i < 0) i += n;
        if (i < 0 || i >= n) throw py::index_error(name + " index out of range");
        return static_cast<std::size_t>(i);
    }

    // A reference to element i that stays correct while the table moves.
    RecordRef<T> ref(std::size_t i) const {
        return RecordRef<T>{owner, {data, elements, {}, static_cast<int>(i)}, kind};
    }
};

// The C++ value a Python object of a bound class holds, without the type lookup of a pybind11
// cast: a class of one C++ base keeps the value pointer first in its instances.
template <class V>
V* heldValue(PyObject* self) {
    auto* instance = reinterpret_cast<py::detail::instance*>(self);
    if (instance->simple_layout) {
        auto* value = static_cast<V*>(instance->simple_value_holder[0]);
        if (value == nullptr) throw py::type_error("the object was never initialised");
        return value;
    }
    return &py::handle(self).cast<V&>();
}

// Sets the Python error of the exception being handled, as pybind11 does for its functions;
// for the slots and descriptors that are plain C functions.
inline void setPythonError() {
    try {
        throw;
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (py::cast_error& e) {  // a value the field's type does not take
        PyErr_SetString(PyExc_TypeError, e.what());
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    }
}

}  // namespace tovrek::python
