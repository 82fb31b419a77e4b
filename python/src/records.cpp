// The record classes (TJwwEntAttr ... TJwwTextType) and the table views, made from the field
// lists: properties that read and write the record where it lives, keyword constructors,
// repr, comparison and copies.

#include "text_caster.h"  // first: the one str caster

#include <deque>      // descriptor closures that never move
#include <exception>  // errors of the descriptors
#include <string>     // repr texts

#include "bindings.h"
#include "record_ref.h"
#include "tovrek_record_members.h"

namespace tovrek::python {

namespace {

using tovrek::forEachMember;
using tovrek::kIsRecord;
using tovrek::RecordMember;
using tovrek::RecordMembers;
using tovrek::sameRecord;

// Builds "Name(field=value, ...)" in the order of the field list. A nested record recurses into
// this function, since only RecordRef<M> is bound as a Python class and py::cast could not convert
// a bare M. Other values go through Python's own repr, so texts come out quoted and escaped.
template <class T>
std::string reprOf(const T& r) {
    std::string s = RecordMembers<T>::name;
    s += '(';
    bool first = true;
    forEachMember<T>([&](auto field) {
        using M = std::remove_cvref_t<decltype(r.*field.member)>;
        if (!first) s += ", ";
        first = false;
        s += field.name;
        s += '=';
        if constexpr (kIsRecord<M>) {
            s += reprOf(r.*field.member);
        } else {
            s += py::repr(py::cast(r.*field.member)).template cast<std::string>();
        }
    });
    return s + ')';
}

// Sets the fields named by the keywords; TypeError for a name the record does not have.
template <class T>
void assignKeywords(T& r, const py::kwargs& keywords) {
    // Keywords are applied one by one, so an error midway leaves the earlier fields already set in
    // r. The constructor is the caller, and it drops the record when this throws.
    for (const auto& [key, value] : keywords) {
        const auto name = py::str(key).template cast<std::string>();
        bool found = false;
        forEachMember<T>([&](auto field) {
            using M = std::remove_cvref_t<decltype(r.*field.member)>;
            // forEachMember visits every field without a way to stop early, so the flag turns the
            // visits after a match into no-ops.
            if (found || name != field.name) return;
            found = true;
            if constexpr (kIsRecord<M>) {
                // The nested value is copied out of the record given, wherever that one lives;
                // later changes to it do not reach r. If it has left its table, get() raises
                // IndexError.
                r.*field.member = value.template cast<const RecordRef<M>&>().get();
            } else {
                r.*field.member = value.template cast<M>();
            }
        });
        if (!found)
            throw py::type_error(std::string(RecordMembers<T>::name) + " has no field '" + name +
                                 "'");
    }
}

// What a getter or setter needs to know about its field. The two are plain C functions without
// captures, so this reaches them through the closure pointer of the PyGetSetDef.
template <class T, class M>
struct FieldAccess {
    M T::*member;
    const char* name;
    std::string doc;  // "<type>: ...", the form stub generators read a field's type from
};

// A number or text field as a plain attribute descriptor: read and written where the record
// is now, with a fraction of the cost of a property's call through pybind11.
template <class T, class M>
void addFieldDescriptor(py::class_<RecordRef<T>>& cls, const char* name, M T::*member) {
    // Python keeps raw pointers to the definition, its closure and its doc text. A deque leaves
    // existing elements in place on push_back, where a growing vector would move them and leave
    // those pointers dangling. There is one pair of deques per T and M, shared by the fields of
    // that type.
    static std::deque<FieldAccess<T, M>> accesses;  // the descriptors' closures, for good
    static std::deque<PyGetSetDef> definitions;
    accesses.push_back({member, name,
                        std::string(py::detail::make_caster<M>::name.text) + ": the field " + name +
                            " of the record where it is now"});
    // Neither function may let a C++ exception escape into the interpreter's C code, so each
    // catches everything, sets the Python error and returns the failure value: nullptr here, -1 in
    // the setter.
    const auto get = [](PyObject* self, void* closure) -> PyObject* {
        try {
            const auto* access = static_cast<const FieldAccess<T, M>*>(closure);
            return py::cast(heldValue<RecordRef<T>>(self)->get().*access->member).release().ptr();
        } catch (...) {
            setPythonError();
            return nullptr;
        }
    };
    const auto set = [](PyObject* self, PyObject* value, void* closure) -> int {
        try {
            const auto* access = static_cast<const FieldAccess<T, M>*>(closure);
            // Python calls the setter with a null value for "del record.field".
            if (value == nullptr)
                throw py::attribute_error(std::string("cannot delete the field ") + access->name);
            // The value is converted completely before the record is looked up: conversion can run
            // Python code, and a failed one leaves the field untouched. Passing true allows
            // implicit conversions, so a double field takes the int 3 as 3.0.
            py::detail::make_caster<M> caster;
            if (!caster.load(value, true))
                throw py::type_error(std::string(access->name) + " takes " +
                                     py::detail::make_caster<M>::name.text + ", not " +
                                     Py_TYPE(value)->tp_name);
            heldValue<RecordRef<T>>(self)->get().*access->member =
                py::detail::cast_op<M>(std::move(caster));
            return 0;
        } catch (...) {
            setPythonError();
            return -1;
        }
    };
    // The closure must already be in its deque, because the definition points at that stored
    // element and at the text inside it.
    definitions.push_back(
        PyGetSetDef{name, get, set, accesses.back().doc.c_str(), &accesses.back()});
    auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    py::object descriptor =
        py::reinterpret_steal<py::object>(PyDescr_NewGetSet(type, &definitions.back()));
    if (!descriptor) throw py::error_already_set();
    py::setattr(cls, name, descriptor);
}

// Nested records become properties that hand out references, so that a write to an inner field
// lands in the outer record. Everything else gets the cheaper descriptor, which hands out values.
template <class T, class M>
void bindField(py::class_<RecordRef<T>>& cls, RecordMember<T, M> field) {
    auto member = field.member;
    if constexpr (kIsRecord<M>) {
        // A nested record: a reference into this one, which it keeps alive.
        cls.def_property(
            field.name,
            [member](const py::object& self) {
                // The place is copied because the resolver outlives this call. It resolves in two
                // steps on each access: for a field nested in table element 5, it finds element 5
                // again and then takes the member's address. Once the table has 5 elements or
                // fewer, the result is null and get() raises IndexError.
                auto parent = self.cast<const RecordRef<T>&>().place;
                return RecordRef<M>{self,
                                    {nullptr, nullptr,
                                     [parent, member]() -> M* {
                                         T* p = parent.find();
                                         return p ? &(p->*member) : nullptr;
                                     },
                                     -1}};
            },
            [member](const RecordRef<T>& self, const RecordRef<M>& value) {
                // The copy comes first because value may refer to the very field being written,
                // and because a stale value then raises before this record is touched.
                M copy = value.get();
                self.get().*member = std::move(copy);
            });
    } else {
        addFieldDescriptor<T, M>(cls, field.name, member);
    }
}

// The Python class wraps RecordRef<T>, not T, so one class serves table elements, nested fields
// and records made in Python. The methods call get() for each use and raise IndexError when the
// record is gone.
template <class T>
void bindRecord(py::module_& m, const char* doc) {
    using Ref = RecordRef<T>;
    py::class_<Ref> cls(m, RecordMembers<T>::name, doc);
    cls.def(py::init([](const py::kwargs& keywords) {
                Ref r = Ref::own();
                assignKeywords(r.get(), keywords);
                return r;
            }),
            "A record of its own; keywords set fields by name.");
    forEachMember<T>([&](auto field) { bindField(cls, field); });

    py::list names;
    forEachMember<T>([&](auto field) { names.append(field.name); });
    cls.attr("_fields") = py::tuple(names);

    cls.def("__repr__", [](const Ref& r) { return reprOf(r.get()); });
    // Only the field values are compared, not the kind or the position, so a copy can equal its
    // original. With is_operator, an operand of another type yields NotImplemented instead of a
    // TypeError.
    cls.def(
        "__eq__", [](const Ref& a, const Ref& b) { return sameRecord(a.get(), b.get()); },
        py::is_operator());
    cls.attr("__hash__") = py::none();  // mutable: not hashable
    // The copy is detached from the table: its kind is 0 and its index -1, whatever the original
    // had.
    cls.def(
        "copy", [](const Ref& r) { return Ref::own(r.get()); },
        "A record of its own with the same values.");
    cls.def("__copy__", [](const Ref& r) { return Ref::own(r.get()); });
    cls.def("__deepcopy__", [](const Ref& r, const py::dict&) { return Ref::own(r.get()); });
    cls.def_property_readonly(
        "kind", [](const Ref& r) { return r.kind; },
        "Entity kind code 1..15 of a record taken from an entity table, else 0.");
    cls.def_property_readonly(
        "kind_name",
        [](const Ref& r) -> py::object {
            const std::string_view name = tovrek::kindName(r.kind);
            if (name.empty()) return py::none();
            return py::str(std::string(name));
        },
        "Name of the entity kind (as in tovrek-cli dump), or None.");
    // This is the position remembered when the reference was made. It is not checked against the
    // table, so it can still be read after the table has shrunk.
    cls.def_property_readonly(
        "index", [](const Ref& r) { return r.index(); },
        "Position in the table the record was taken from, else -1.");
}

// A record comes back as a reference by position, so writing to its fields changes the table. A
// number or text comes back as a value and can be changed only through __setitem__. The callers
// check i beforehand.
template <class T>
py::object element(const TableView<T>& view, std::size_t i) {
    if constexpr (kIsRecord<T>) {
        return py::cast(view.ref(i));
    } else {
        return py::cast(view.now()[i]);
    }
}

// An iterator over a table view that makes each element at once, without a call through
// pybind11 per element. It holds the view, and asks the table for its length at each step,
// so an iteration sees what was appended during it and stops where the table now ends.
struct TableIterator {
    // PyObject_New runs no constructors, so the members are plain C types and iterate() sets each
    // of them. The untyped table pointer lets one Python type serve every element type; it points
    // into the view object and is valid only while that is held.
    PyObject_HEAD PyObject* view;                        // the view object, kept alive
    const void* table;                                   // its TableView<T>
    PyObject* (*next)(const void* table, Py_ssize_t i);  // element i, nullptr past the end
    Py_ssize_t i;
};

template <class T>
PyObject* nextElement(const void* table, Py_ssize_t i) {
    const auto& view = *static_cast<const TableView<T>*>(table);
    // Returning null without setting an error is how tp_iternext reports the end.
    if (static_cast<std::size_t>(i) >= view.now().size()) return nullptr;
    return element(view, static_cast<std::size_t>(i)).release().ptr();
}

PyObject* iteratorNext(PyObject* self) {
    auto* it = reinterpret_cast<TableIterator*>(self);
    try {
        PyObject* item = it->next(it->table, it->i);
        // The position advances only after an element was made. With 3 elements it stops at 3, so
        // a fourth one appended later is still delivered by another next().
        if (item != nullptr) ++it->i;
        return item;
    } catch (...) {
        setPythonError();
        return nullptr;
    }
}

// An instance of a heap type holds a reference to its type. The type is read first and released
// last, since tp_free still needs it.
void iteratorDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    Py_XDECREF(reinterpret_cast<TableIterator*>(self)->view);
    type->tp_free(self);
    Py_DECREF(type);
}

PyTypeObject* tableIteratorType() {
    static PyType_Slot slots[] = {{Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
                                  {Py_tp_iternext, reinterpret_cast<void*>(iteratorNext)},
                                  {Py_tp_dealloc, reinterpret_cast<void*>(iteratorDealloc)},
                                  {0, nullptr}};
    static PyType_Spec spec{"tovrek._jwwgaibu.TableIterator",
                            static_cast<int>(sizeof(TableIterator)), 0, Py_TPFLAGS_DEFAULT, slots};
    // Built on first use and kept for good. If creation throws, the static stays uninitialised and
    // the next call tries again.
    static PyTypeObject* type = [] {
        PyObject* t = PyType_FromSpec(&spec);
        if (t == nullptr) throw py::error_already_set();
        return reinterpret_cast<PyTypeObject*>(t);
    }();
    return type;
}

template <class T>
py::object iterate(const py::object& viewObject) {
    // The cast comes before the allocation, so a failure there leaves no half-filled iterator
    // behind. The reference taken on the view below is given back in iteratorDealloc.
    const auto* table = &viewObject.cast<const TableView<T>&>();
    auto* it = PyObject_New(TableIterator, tableIteratorType());
    if (it == nullptr) throw py::error_already_set();
    it->view = viewObject.inc_ref().ptr();
    it->table = table;
    it->next = &nextElement<T>;
    it->i = 0;
    return py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(it));
}

template <class T>
void bindTable(py::module_& m, const char* name) {
    using View = TableView<T>;
    py::class_<View> cls(m, name,
                         "A table of the exchange data: its valid elements, read and written "
                         "in place.");
    cls.def("__len__", [](const View& v) { return v.now().size(); });
    cls.def("__iter__", &iterate<T>);
    cls.def("__getitem__", [](const View& v, py::ssize_t i) { return element(v, v.position(i)); });
    cls.def("__getitem__", [](const View& v, const py::slice& s) {
        py::ssize_t start = 0, stop = 0, step = 0, length = 0;
        // compute() clips the slice to the present length and counts the elements, which makes
        // negative steps work without comparing against stop: [::-2] on 5 elements gives start 4
        // and length 3, hence 4, 2, 0. The list itself is fixed, but records in it still refer to
        // the table.
        if (!s.compute(static_cast<py::ssize_t>(v.now().size()), &start, &stop, &step, &length))
            throw py::error_already_set();
        py::list items;
        for (py::ssize_t k = 0; k < length; ++k)
            items.append(element(v, static_cast<std::size_t>(start + k * step)));
        return items;
    });
    if constexpr (kIsRecord<T>) {
        cls.def("__setitem__", [](const View& v, py::ssize_t i, const RecordRef<T>& value) {
            // The source may be an element of this same table, so it is copied before the target
            // is written. position() raises for a bad index, and assignment never changes the
            // table's length.
            T copy = value.get();
            v.now()[v.position(i)] = std::move(copy);
        });
    } else {
        cls.def("__setitem__", [](const View& v, py::ssize_t i, const T& value) {
            v.now()[v.position(i)] = value;
        });
    }
    cls.def("__repr__", [](const View& v) {
        return "<" + v.name + ": " + std::to_string(v.now().size()) + " elements>";
    });
}

}  // namespace

// pybind11 writes a signature when def runs, so a class bound earlier appears there under its
// Python name.
void bindRecords(py::module_& m) {
    bindRecord<TJwwEntAttr>(m, "Common attributes of every stored entity.");
    bindRecord<TJwwEntNo>(m, "One entry of the entity order index: kind code and position.");
    bindRecord<TJwwIndPoint>(m, "A point the user indicated in the host.");
    bindRecord<TJwwEntLine>(m, "Kind 1: straight line; CrvNo > 0 marks a polyline segment.");
    bindRecord<TJwwEntCircle>(m, "Kind 2: circle.");
    bindRecord<TJwwEntArc>(m, "Kind 3: arc or elliptical arc.");
    bindRecord<TJwwEntText>(m, "Kind 4: text; (x2, y2) is the direction vector.");
    bindRecord<TJwwEntPnt>(m, "Kind 5: point.");
    bindRecord<TJwwEntMark>(m, "Kind 6: point marker.");
    bindRecord<TJwwEntDim>(m, "Kind 7: dimension: its line and its text.");
    bindRecord<TJwwEntBlk>(m, "Kind 8: block insert.");
    bindRecord<TJwwEntSld2>(m, "Kind 9: linear solid.");
    bindRecord<TJwwEntSld3>(m, "Kind 10: triangle solid.");
    bindRecord<TJwwEntSld4>(m, "Kind 11: quadrangle solid.");
    // One C++ type serves two kinds here and in the next line, so the kind cannot be derived from
    // the type; the table view passes it to each reference.
    bindRecord<TJwwEntSldC>(m, "Kinds 12 and 13: circle and circumference solids.");
    bindRecord<TJwwEntSldD>(m, "Kinds 14 and 15: ring solids.");
    bindRecord<TJwwPLine>(m, "One buffered polyline segment.");
    bindRecord<TJwwTextType>(m, "One text type: width, height, spacing, colour number.");

    bindTable<TJwwEntNo>(m, "TJwwEntNoTable");
    bindTable<TJwwIndPoint>(m, "TJwwIndPointTable");
    bindTable<TJwwEntLine>(m, "TJwwEntLineTable");
    bindTable<TJwwEntCircle>(m, "TJwwEntCircleTable");
    bindTable<TJwwEntArc>(m, "TJwwEntArcTable");
    bindTable<TJwwEntText>(m, "TJwwEntTextTable");
    bindTable<TJwwEntPnt>(m, "TJwwEntPntTable");
    bindTable<TJwwEntMark>(m, "TJwwEntMarkTable");
    bindTable<TJwwEntDim>(m, "TJwwEntDimTable");
    bindTable<TJwwEntBlk>(m, "TJwwEntBlkTable");
    bindTable<TJwwEntSld2>(m, "TJwwEntSld2Table");
    bindTable<TJwwEntSld3>(m, "TJwwEntSld3Table");
    bindTable<TJwwEntSld4>(m, "TJwwEntSld4Table");
    bindTable<TJwwEntSldC>(m, "TJwwEntSldCTable");
    bindTable<TJwwEntSldD>(m, "TJwwEntSldDTable");
    bindTable<TJwwPLine>(m, "TJwwPLineTable");
    bindTable<TJwwTextType>(m, "TJwwTextTypeTable");
    // The elements of these three tables are not records: indexing gives plain Python values, and
    // changes go back through __setitem__.
    bindTable<int>(m, "IntTable");
    bindTable<double>(m, "DoubleTable");
    bindTable<std::u16string>(m, "TextTable");
}

}  // namespace tovrek::python
