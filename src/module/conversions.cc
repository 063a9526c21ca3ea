/*
 * Converts bound call arguments into text views, copied text lists, switch maps and a profile.
 * Each converter runs its checks inside a try, so a PythonError raised there goes to fail_argument
 * with the parameter's name. Errors raised after the try, such as an unknown profile, pass as they
 * are. For the optional converters, None or an empty slot counts as not given.
 */
#include "module/conversions.h"

#include <string_view>

#include "module/python_errors.h"
#include "module/text_arguments.h"

namespace lisanet::py {
namespace {

// The target words of the conversion error "'<type>' object cannot be converted to '<target>'".
constexpr const char* kTargetString = "str";
constexpr const char* kTargetSequence = "Sequence";
constexpr const char* kTargetDict = "dict";
constexpr const char* kTargetBool = "bool";

// If the type's qualified name cannot be fetched, that error stays set and is thrown instead.
[[noreturn]] void throw_conversion_error(PyObject* obj, const char* target) {
  PyRef qualname(PyType_GetQualName(Py_TYPE(obj)));
  if (qualname) {
    PyErr_Format(PyExc_TypeError, "'%U' object cannot be converted to '%s'", qualname.get(),
                 target);
  }
  throw_python_error();
}

bool is_given(PyObject* slot) { return slot != nullptr && slot != Py_None; }

// NumPy's boolean scalar type (numpy.bool_, named "bool" since NumPy 2), recognised by name so that
// NumPy need not be imported.
bool is_numpy_bool_type(PyTypeObject* type) {
  // A failure to read __name__ or __module__ is cleared and reads as "not a NumPy bool", so the
  // caller reports a plain conversion error.
  PyRef name(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__name__"));
  PyRef module(name ? PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__module__")
                    : nullptr);
  if (!name || !module) {
    PyErr_Clear();
    return false;
  }
  return PyUnicode_Check(module.get()) &&
         PyUnicode_CompareWithASCIIString(module.get(), "numpy") == 0 &&
         PyUnicode_Check(name.get()) &&
         (PyUnicode_CompareWithASCIIString(name.get(), "bool_") == 0 ||
          PyUnicode_CompareWithASCIIString(name.get(), "bool") == 0);
}

bool convert_switch(PyObject* value) {
  PyTypeObject* type = Py_TYPE(value);
  // bool cannot be subclassed, so the exact type check covers every Python bool.
  if (type == &PyBool_Type) return value == Py_True;
  if (!is_numpy_bool_type(type)) throw_conversion_error(value, kTargetBool);
  // A NumPy bool's truth comes from its nb_bool slot; a result below zero means that call raised.
  inquiry to_bool = type->tp_as_number != nullptr ? type->tp_as_number->nb_bool : nullptr;
  if (to_bool == nullptr) {
    PyRef qualname(PyType_GetQualName(type));
    if (qualname) {
      PyErr_Format(PyExc_TypeError, "object of type '%U' does not define a '__bool__' conversion",
                   qualname.get());
    }
    throw_python_error();
  }
  const int truth = to_bool(value);
  if (truth < 0) throw_python_error();
  return truth != 0;
}

// The profiles by the name a caller passes.
struct ProfileName {
  const char* name;
  Profile profile;
};
constexpr ProfileName kProfileNames[] = {{"chat", Profile::kChat},
                                         {"reference", Profile::kReference}};

// The name's quoted form is the parameter's default as the text signature shows it.
constexpr bool names_default_profile(std::string_view quoted) {
  for (const ProfileName& p : kProfileNames) {
    if (p.profile == kDefaultProfile) {
      return quoted.size() > 2 && quoted.front() == '\'' && quoted.back() == '\'' &&
             quoted.substr(1, quoted.size() - 2) == p.name;
    }
  }
  return false;
}
// The build fails unless the profile parameter's default, e.g. "'chat'" stripped of its quotes to
// "chat", names kDefaultProfile.
static_assert(names_default_profile(kProfileParameter.default_value));

}  // namespace

std::string_view to_text(const Arguments& args, int i) {
  PyObject* slot = args[i];
  try {
    if (!PyUnicode_Check(slot)) throw_conversion_error(slot, kTargetString);
    return text_view(slot);
  } catch (const PythonError&) {
    fail_argument(args.name(i));
  }
}

std::optional<std::string_view> to_optional_text(const Arguments& args, int i) {
  if (!is_given(args[i])) return std::nullopt;
  return to_text(args, i);
}

std::optional<std::vector<std::string>> to_optional_text_list(const Arguments& args, int i) {
  PyObject* slot = args[i];
  if (!is_given(slot)) return std::nullopt;
  try {
    // A str is itself a sequence of str, so it is refused before the sequence check would accept
    // it.
    if (PyUnicode_Check(slot)) {
      PyErr_SetString(PyExc_TypeError, "a single str is not accepted as a sequence of str");
      throw_python_error();
    }
    if (!PySequence_Check(slot)) throw_conversion_error(slot, kTargetSequence);
    // No reservation from the sequence's length: an object may claim any length, and storage
    // should follow only what it really yields.
    std::vector<std::string> items;
    PyRef iterator(PyObject_GetIter(slot));
    if (!iterator) throw_python_error();
    // PyIter_Next returns null both at the end and on error; PyErr_Occurred tells the two apart
    // below.
    while (PyRef item{PyIter_Next(iterator.get())}) {
      if (!PyUnicode_Check(item.get())) throw_conversion_error(item.get(), kTargetString);
      // Each item is copied, so the list outlives the call's text arguments.
      items.push_back(text_copy(item.get()));
    }
    if (PyErr_Occurred()) throw_python_error();
    return items;
  } catch (const PythonError&) {
    fail_argument(args.name(i));
  }
}

std::optional<SwitchMap> to_optional_switch_map(const Arguments& args, int i) {
  PyObject* slot = args[i];
  if (!is_given(slot)) return std::nullopt;
  try {
    if (!PyDict_Check(slot)) throw_conversion_error(slot, kTargetDict);
    SwitchMap map;
    // A dict's size is its real item count, so reserving from it is exact, unlike a sequence's
    // claimed length.
    map.reserve(static_cast<std::size_t>(PyDict_GET_SIZE(slot)));
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(slot, &pos, &key, &value)) {
      if (!PyUnicode_Check(key)) throw_conversion_error(key, kTargetString);
      // Hold both while converting: a NumPy truth conversion runs Python code.
      PyRef held_key = PyRef::borrow(key);
      PyRef held_value = PyRef::borrow(value);
      std::string name = text_copy(key);
      map.emplace_back(std::move(name), convert_switch(value));
    }
    return map;
  } catch (const PythonError&) {
    fail_argument(args.name(i));
  }
}

bool switch_value(const SwitchMap& map, std::string_view key) {
  for (const auto& [name, value] : map) {
    // A linear scan in which the first pair with this name wins.
    if (name == key) return value;
  }
  return false;
}

Profile to_profile(const Arguments& args, int i) {
  PyObject* slot = args[i];
  // Only an absent argument gives the default; None is not a str and raises TypeError.
  if (slot == nullptr) return kDefaultProfile;
  try {
    if (!PyUnicode_Check(slot)) throw_conversion_error(slot, kTargetString);
  } catch (const PythonError&) {
    fail_argument(args.name(i));
  }
  // Compared as code points: a str that no UTF-8 can hold still names no profile.
  for (const ProfileName& p : kProfileNames) {
    if (PyUnicode_CompareWithASCIIString(slot, p.name) == 0) return p.profile;
  }
  // Raised outside the try, so this ValueError keeps its message without the argument prefix.
  PyErr_Format(PyExc_ValueError, "profile must be 'chat' or 'reference', not %R", slot);
  throw_python_error();
}

}  // namespace lisanet::py
