// ExchangeData: TJGdata with its fields under their own names, its tables as views, the
// entities in order, and the coordinates of a kind as a numpy array.

#include "text_caster.h"  // first: the one str caster

#include <pybind11/numpy.h>  // coordinates()

#include <algorithm>    // std::min
#include <string>       // repr
#include <type_traits>  // the kinds of fields
#include <utility>      // std::declval
#include <vector>       // column names

#include "bindings.h"
#include "record_ref.h"
#include "tovrek_data_fields.h"     // the header and current attributes
#include "tovrek_record_members.h"  // the positions of each kind

namespace tovrek::python {

namespace {

// ---- Coordinates of a kind: the positions move_selection shifts -------------------------

// The columns are the positions of the kind's record, as tovrek_record_members.h gives their roles.
struct Coordinates {
    std::vector<std::string> columns;
    // Writes one row of columns.size() doubles at out. The row is used to index the table without
    // a bounds check, so the caller keeps it below validCount for the same kind.
    std::function<void(TJGdata&, std::size_t row, double* out)> fill;
};

Coordinates coordinatesOf(int kind) {
    Coordinates c;
    tovrek::withKind(kind, [&](auto k) {
        using K = decltype(k);
        c.columns = tovrek::positionNames<typename K::Record>();
        c.fill = [](TJGdata& d, std::size_t row, double* out) {
            tovrek::visitPositions(K::table(d)[row],
                                   [&](double value, tovrek::FieldRole) { *out++ = value; });
        };
    });
    return c;
}

std::size_t validCount(TJGdata& d, int kind) {
    std::size_t n = 0;
    tovrek::withKind(kind, [&](auto k) {
        using K = decltype(k);
        n = countedPart(K::table(d), K::count(d)).size();
    });
    return n;
}

// Copies the positions out into a new array, so later changes to the array do not reach the
// records, nor the other way round.
py::array_t<double> coordinates(TJGdata& d, const py::handle& kindArgument) {
    // Checked before numpy is imported, so a wrong kind is reported as such even where numpy is
    // not installed.
    const int kind = kindCode(kindArgument);
    // The import is tried only to turn a failure into an ImportError that names what to install.
    // Without it the failure would surface from inside the array constructor.
    try {
        py::module_::import("numpy");
    } catch (py::error_already_set&) {
        throw py::import_error("coordinates() needs numpy (Debian package python3-numpy)");
    }
    const Coordinates c = coordinatesOf(kind);
    const std::size_t rows = validCount(d, kind);
    // With no entities of the kind the shape is (0, columns): the array is empty but still has the
    // right width.
    py::array_t<double> result(
        {static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(c.columns.size())});
    double* out = result.mutable_data();
    // Rows lie one after another in memory. With four columns, row 2 starts at out + 8 and fills
    // elements 8 to 11.
    for (std::size_t row = 0; row < rows; ++row) c.fill(d, row, out + row * c.columns.size());
    return result;
}

// ---- Entities in order -------------------------------------------------------------------

// The record an index entry names, as a reference into its table; None when it names none.
py::object entityAt(const py::object& self, TJGdata& d, std::size_t i) {
    if (i >= countedPart(d.EntNo, d.EntN).size()) return py::none();
    const TJwwEntNo e = d.EntNo[i];
    py::object result = py::none();
    tovrek::withKind(e.yn, [&](auto k) {
        using K = decltype(k);
        using T = typename K::Record;
        if (K::recordAt(d, e.no) == nullptr) return;
        result = py::cast(
            RecordRef<T>{self,
                         {&d,
                          [](TJGdata& data) { return countedPart(K::table(data), K::count(data)); },
                          {},
                          e.no},
                         e.yn});
    });
    return result;
}

py::object entityAt(const py::object& self, std::size_t i) {
    return entityAt(self, self.cast<TJGdata&>(), i);
}

struct EntityIterator {
    py::object data;
    TJGdata* d = nullptr;  // the C++ object of `data`
    // A position in EntNo, not the number of entities handed out: skipped entries advance it too.
    std::size_t next = 0;

    // The next entity that names a record, or nullptr at the end of the order index.
    py::object step() {
        while (next < countedPart(d->EntNo, d->EntN).size()) {
            py::object e = entityAt(data, *d, next++);
            if (!e.is_none()) return e;
        }
        return {};
    }
};

// The iterator's slot as a C function, so that a for loop makes no call through pybind11
// per entity; __next__ stays for explicit calls and does the same.
PyObject* nextEntity(PyObject* self) {
    try {
        return heldValue<EntityIterator>(self)->step().release().ptr();
    } catch (...) {
        setPythonError();
        return nullptr;
    }
}

// ---- Views of the tables -----------------------------------------------------------------

template <class T>
TableView<T> viewOf(const py::object& self, std::string name, int kind,
                    std::span<T> (*elements)(TJGdata&)) {
    return TableView<T>{self, &self.cast<TJGdata&>(), elements, std::move(name), kind};
}

std::string reprOf(TJGdata& d) {
    std::string s = "<ExchangeData";
    if (!d.ZumenFile.empty())
        s += " ZumenFile=" + py::repr(py::cast(d.ZumenFile)).cast<std::string>();
    s += " entities=" + std::to_string(countedPart(d.EntNo, d.EntN).size());
    std::string kinds;
    tovrek::forEachKind([&](auto k) {
        using K = decltype(k);
        const std::size_t n = validCount(d, K::code);
        if (n == 0) return;
        kinds += (kinds.empty() ? "" : ", ") + std::string(K::name) + " " + std::to_string(n);
    });
    if (!kinds.empty()) s += " (" + kinds + ")";
    s += " queued=" + std::to_string(countedPart(d.t_Mem, d.t_MemN).size()) + ">";
    return s;
}

}  // namespace

int kindCode(const py::handle& kind) {
    if (py::isinstance<py::str>(kind)) {
        const auto name = kind.cast<std::string>();
        int code = 0;
        tovrek::forEachKind([&](auto k) {
            if (decltype(k)::name == name) code = decltype(k)::code;
        });
        if (code == 0) throw py::value_error("no entity kind is named '" + name + "'");
        return code;
    }
    if (!py::isinstance<py::int_>(kind)) throw py::type_error("a kind is a code 1..15 or a name");
    const auto code = kind.cast<long long>();
    if (code < tovrek::JwwKind::First || code > tovrek::JwwKind::Last)
        throw py::value_error("entity kind codes run from 1 to 15");
    return static_cast<int>(code);
}

void bindExchangeData(py::module_& m) {
    py::class_<EntityIterator> iterator(m, "EntityIterator");
    iterator.def("__iter__", [](EntityIterator& it) -> EntityIterator& { return it; })
        .def("__next__", [](EntityIterator& it) {
            py::object e = it.step();
            if (!e) throw py::stop_iteration();
            return e;
        });
    reinterpret_cast<PyTypeObject*>(iterator.ptr())->tp_iternext = nextEntity;

    py::class_<TJGdata> cls(m, "ExchangeData",
                            "The exchange data of a transformation (TJGdata): what the host "
                            "sent, and the commands queued for it.");
    cls.def(py::init<>(), "Defaults and empty tables (DataInit).");
    cls.def("__copy__", [](const TJGdata& d) { return TJGdata(d); });
    cls.def("__deepcopy__", [](const TJGdata& d, const py::dict&) { return TJGdata(d); });
    cls.def(
        "copy", [](const TJGdata& d) { return TJGdata(d); }, "An independent copy.");
    cls.def("__repr__", [](TJGdata& d) { return reprOf(d); });
    cls.def(
        "__len__", [](TJGdata& d) { return countedPart(d.EntNo, d.EntN).size(); },
        "The number of entities in the order index.");
    cls.def(
        "__iter__",
        [](const py::object& self) {
            return EntityIterator{self, &self.cast<TJGdata&>()};
        },
        "The stored entities in the order of EntNo, as references into their tables.");
    cls.def(
        "entity",
        [](const py::object& self, py::ssize_t i) {
            TJGdata& d = self.cast<TJGdata&>();
            const auto n = static_cast<py::ssize_t>(countedPart(d.EntNo, d.EntN).size());
            if (i < 0) i += n;
            if (i < 0 || i >= n) throw py::index_error("entity index out of range");
            return entityAt(self, static_cast<std::size_t>(i));
        },
        py::arg("i"), "The entity of EntNo[i] (None when that entry names no record).");
    cls.def("coordinates", &coordinates, py::arg("kind"),
            "The positions of one kind's entities as a float64 array, one row per entity "
            "(columns: coordinate_columns(kind)). Needs numpy.");
    cls.def_static(
        "coordinate_columns",
        [](const py::handle& kind) {
            py::list names;
            for (const std::string& c : coordinatesOf(kindCode(kind)).columns) names.append(c);
            return py::tuple(names);
        },
        py::arg("kind"), "The field names of the columns of coordinates(kind).");

    // The working fields, the header and current attributes; the header's tables are views below.
    const auto field = [&](const char* name, auto member) {
        using T = std::remove_cvref_t<decltype(std::declval<TJGdata&>().*member)>;
        if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::u16string>)
            cls.def_readwrite(name, member);
    };
    tovrek::forEachWorkingField(field);
    tovrek::forEachHeaderField(field);
    tovrek::forEachCurrentField(field);

    // Tables of fixed length, read and written by position as in C++ (Mojisyu 1..10, RGB
    // 1..356, IPoints by point number 1..99: entry 0 is there but unused).
#define TOVREK_WHOLE(f, T)                                                         \
    cls.def_property_readonly(#f, [](const py::object& self) {                     \
        return viewOf<T>(self, #f, 0, [](TJGdata& d) { return wholeTable(d.f); }); \
    })
    TOVREK_WHOLE(LGrpScale, double);
    TOVREK_WHOLE(Mojisyu, TJwwTextType);
    TOVREK_WHOLE(RGB, int);
    TOVREK_WHOLE(IPoints, TJwwIndPoint);
    TOVREK_WHOLE(LGrpStat, int);
    TOVREK_WHOLE(LGrpName, std::u16string);
    TOVREK_WHOLE(LayStat, int);
    TOVREK_WHOLE(LayName, std::u16string);
#undef TOVREK_WHOLE

    // Counted tables: only the first XN elements.
#define TOVREK_COUNTED(f, count, T, kind)                                                       \
    cls.def_property_readonly(#f, [](const py::object& self) {                                  \
        return viewOf<T>(self, #f, kind, [](TJGdata& d) { return countedPart(d.f, d.count); }); \
    })
    TOVREK_COUNTED(EntNo, EntN, TJwwEntNo, 0);
    TOVREK_COUNTED(t_Mem, t_MemN, std::u16string, 0);
    TOVREK_COUNTED(t_PLine, t_PLineN, TJwwPLine, 0);
#undef TOVREK_COUNTED
    tovrek::forEachKind([&](auto k) {
        using K = decltype(k);
        const std::string name(K::tableName);
        cls.def_property_readonly(name.c_str(), [name](const py::object& self) {
            return viewOf<typename K::Record>(self, name, K::code, [](TJGdata& d) {
                return countedPart(K::table(d), K::count(d));
            });
        });
    });

    cls.def_property(
        "EntSunLine",
        [](const py::object& self) {
            TJGdata* d = &self.cast<TJGdata&>();
            return RecordRef<TJwwEntLine>{self,
                                          {nullptr, nullptr, [d] { return &d->EntSunLine; }, -1}};
        },
        [](TJGdata& d, const RecordRef<TJwwEntLine>& line) {
            TJwwEntLine copy = line.get();
            d.EntSunLine = copy;
        });

    bindCommands(cls);
}

}  // namespace tovrek::python
