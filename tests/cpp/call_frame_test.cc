// Drives the call frame from an embedded interpreter with bodies that fail in every way a body can.
#include "module/call_frame.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "common/errors.h"
#include "module/builders.h"
#include "module/python_errors.h"

namespace lisanet::py {
namespace {

class Interpreter : public ::testing::Environment {
 public:
  void SetUp() override { Py_Initialize(); }
  void TearDown() override {}  // the interpreter lives until the process ends
};
// Registering the environment at static initialisation makes GoogleTest call Py_Initialize once,
// before the first test of the binary. Every test below calls the C API, so none may run before
// that.
const auto* const kInterpreter = ::testing::AddGlobalTestEnvironment(new Interpreter);

// The raised exception's type name, its str(), and whether it derives from Exception; clears it.
struct Raised {
  std::string type;
  std::string message;
  bool is_exception_subclass = false;
  bool is_base_exception_subclass = false;
};

// Fetches the pending error, which clears it. The type is named as module and qualified name, for
// example "builtins.ValueError". With nothing pending it returns the empty defaults, so a case
// expecting a type fails on comparison instead of crashing. It releases the three fetched
// references itself.
Raised take_raised() {
  Raised r;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  // Normalising turns the string that PyErr_SetString stores into an exception instance, so str()
  // of the value gives the message text itself.
  PyErr_NormalizeException(&type, &value, &traceback);
  if (type == nullptr) return r;
  PyRef name(PyObject_GetAttrString(type, "__qualname__"));
  PyRef module(PyObject_GetAttrString(type, "__module__"));
  r.type = std::string(PyUnicode_AsUTF8(module.get())) + "." + PyUnicode_AsUTF8(name.get());
  PyRef text(PyObject_Str(value));
  r.message = PyUnicode_AsUTF8(text.get());
  // PyObject_IsSubclass returns -1 on error; comparing with 1 counts both 0 and -1 as false.
  r.is_exception_subclass = PyObject_IsSubclass(type, PyExc_Exception) == 1;
  r.is_base_exception_subclass = PyObject_IsSubclass(type, PyExc_BaseException) == 1;
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  return r;
}

// The bodies match BodyWrapper and ignore their arguments. Each one ends in a different way that
// call_frame has to map to a Python outcome.
PyRef succeeds(PyObject* const*, Py_ssize_t, PyObject*) { return make_text("ok"); }
PyRef throws_fatal(PyObject* const*, Py_ssize_t, PyObject*) {
  throw FatalError("a knowledge table is inconsistent: entry 12 of 10");
}
PyRef throws_fatal_without_text(PyObject* const*, Py_ssize_t, PyObject*) { throw FatalError(""); }
PyRef throws_bad_alloc(PyObject* const*, Py_ssize_t, PyObject*) { throw std::bad_alloc(); }
PyRef throws_foreign(PyObject* const*, Py_ssize_t, PyObject*) { throw 42; }
// The error is already pending when PythonError is thrown, and the "python_error" case expects
// that ValueError to reach the caller unchanged.
PyRef python_error(PyObject* const*, Py_ssize_t, PyObject*) {
  PyErr_SetString(PyExc_ValueError, "from the body");
  throw PythonError{};
}
// A PythonError, or a null result, with no error pending must still raise: both cases expect
// SystemError "attempted to fetch exception but none was set".
PyRef python_error_not_set(PyObject* const*, Py_ssize_t, PyObject*) { throw PythonError{}; }
PyRef null_without_error(PyObject* const*, Py_ssize_t, PyObject*) { return PyRef(); }
// A pending MemoryError passes through as it is ("simulated"), while any other pending error after
// a failed API call becomes FatalInternalError "Python API call failed".
PyRef creation_runs_out_of_memory(PyObject* const*, Py_ssize_t, PyObject*) {
  // What PyUnicode_FromStringAndSize leaves behind when memory is gone.
  PyErr_SetString(PyExc_MemoryError, "simulated");
  api_call_failed();
}
PyRef creation_fails_otherwise(PyObject* const*, Py_ssize_t, PyObject*) {
  // Invalid UTF-8 from the core would be a fault of ours, not the caller's.
  PyErr_SetString(PyExc_UnicodeError, "simulated");
  api_call_failed();
}
// One item is stored in the result before the throw. The expected outcome is a bare MemoryError
// with no result, the same as throws_bad_alloc.
PyRef partial_result_then_out_of_memory(PyObject* const*, Py_ssize_t, PyObject*) {
  PyRef dict = new_result_dict();
  static const StaticStr key{"text"};
  set_item(dict.get(), key, make_text("partly built"));
  throw std::bad_alloc();
}
PyRef partial_result_then_fatal(PyObject* const*, Py_ssize_t, PyObject*) {
  PyRef dict = new_result_dict();
  static const StaticStr key{"text"};
  set_item(dict.get(), key, make_text("partly built"));
  throw FatalError("late failure");
}

// name becomes the GoogleTest case name through the lambda after the suite's values; type and
// message are compared with what take_raised returns.
struct FrameCase {
  const char* name;
  BodyWrapper body;
  const char* type;
  const char* message;
};

class CallFrame : public ::testing::TestWithParam<FrameCase> {};

// Every case must return null, leave exactly the expected exception, and leave nothing pending
// once take_raised has cleared it.
TEST_P(CallFrame, MapsOutcome) {
  const FrameCase& c = GetParam();
  // No positional arguments (nullptr, 0) and no keyword names.
  PyObject* result = call_frame(c.body, nullptr, 0, nullptr);
  ASSERT_EQ(result, nullptr);
  Raised r = take_raised();
  EXPECT_EQ(r.type, c.type);
  EXPECT_EQ(r.message, c.message);
  EXPECT_FALSE(PyErr_Occurred());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CallFrame,
    ::testing::Values(
        FrameCase{"fatal", throws_fatal, "lisanet.FatalInternalError",
                  "a knowledge table is inconsistent: entry 12 of 10"},
        FrameCase{"fatal_no_text", throws_fatal_without_text, "lisanet.FatalInternalError",
                  "lisanet: an internal error occurred"},
        FrameCase{"foreign", throws_foreign, "lisanet.FatalInternalError",
                  "lisanet: an internal error occurred"},
        FrameCase{"bad_alloc", throws_bad_alloc, "builtins.MemoryError", ""},
        FrameCase{"python_error", python_error, "builtins.ValueError", "from the body"},
        FrameCase{"python_error_not_set", python_error_not_set, "builtins.SystemError",
                  "attempted to fetch exception but none was set"},
        FrameCase{"null_without_error", null_without_error, "builtins.SystemError",
                  "attempted to fetch exception but none was set"},
        FrameCase{"creation_out_of_memory", creation_runs_out_of_memory, "builtins.MemoryError",
                  "simulated"},
        FrameCase{"creation_fails_otherwise", creation_fails_otherwise,
                  "lisanet.FatalInternalError", "Python API call failed"},
        FrameCase{"partial_result_out_of_memory", partial_result_then_out_of_memory,
                  "builtins.MemoryError", ""},
        FrameCase{"partial_result", partial_result_then_fatal, "lisanet.FatalInternalError",
                  "late failure"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two fetches from separate calls return the same type pointer, so the FatalInternalError type is
// one object. Deriving from BaseException but not from Exception keeps an "except Exception" from
// catching it.
TEST(CallFrameFatal, IsBaseExceptionButNotExceptionAndOneType) {
  ASSERT_EQ(call_frame(throws_fatal, nullptr, 0, nullptr), nullptr);
  PyObject *type1, *value1, *tb1;
  PyErr_Fetch(&type1, &value1, &tb1);
  ASSERT_EQ(call_frame(throws_fatal_without_text, nullptr, 0, nullptr), nullptr);
  PyObject *type2, *value2, *tb2;
  PyErr_Fetch(&type2, &value2, &tb2);
  EXPECT_EQ(type1, type2);  // created once, reused
  EXPECT_EQ(PyObject_IsSubclass(type1, PyExc_BaseException), 1);
  EXPECT_EQ(PyObject_IsSubclass(type1, PyExc_Exception), 0);
  // Py_XDECREF accepts null, so a traceback that was never set is released without a check.
  for (PyObject* o : {type1, value1, tb1, type2, value2, tb2}) Py_XDECREF(o);
}

// On success the body's result comes back unchanged: the text "ok" from succeeds.
TEST(CallFrameSuccess, ReturnsTheResult) {
  PyRef result(call_frame(succeeds, nullptr, 0, nullptr));
  ASSERT_TRUE(result);
  EXPECT_STREQ(PyUnicode_AsUTF8(result.get()), "ok");
}

// get() returns the same key object on each call. build_list keeps the input order: for {3, 1, 2},
// item 0 is 3 and item 2 is 2.
TEST(Builders, KeysAreSharedAndListsKeepOrder) {
  static const StaticStr key{"char_offset"};
  EXPECT_EQ(key.get(), key.get());
  std::vector<int> records{3, 1, 2};
  PyRef list = build_list(records, [](int v) { return make_count(static_cast<unsigned>(v)); });
  ASSERT_EQ(PyList_GET_SIZE(list.get()), 3);
  EXPECT_EQ(PyLong_AsLong(PyList_GET_ITEM(list.get(), 0)), 3);
  EXPECT_EQ(PyLong_AsLong(PyList_GET_ITEM(list.get(), 2)), 2);
}

}  // namespace
}  // namespace lisanet::py
