// Engine(function, *, labels=None, config=None, mode=None, fields=None, tokens=True,
//        profile='chat', threads=1, form='records', table=None, strict=False)
//   .lines(blob, /, *, file=None, first_line=1, invalid=None)
//   .items(texts, /, *, file=None, first_line=1, lines=None, fields=None, errors=None)
// Both methods return (output bytes, items read, bad items, (line, reason) of the first bad item
// or None, the stats counters as (name, count) pairs). The options are converted as the function
// converts them, with its messages.
#include "module/batch_engine.h"

#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/batch.h"
#include "engine/json_writer.h"
#include "module/call_frame.h"
#include "module/conversions.h"
#include "module/python_errors.h"
#include "module/text_arguments.h"

namespace lisanet::py {
namespace {

// Pairs each name accepted by the form option with its engine form; configure scans it by exact
// string match.
struct FormName {
  const char* name;
  engine::Form form;
};
// Includes 'tally', which configure accepts only together with the stats function.
constexpr FormName kForms[] = {
    {"records", engine::Form::kRecords}, {"readable", engine::Form::kReadable},
    {"rows", engine::Form::kRows},       {"values", engine::Form::kValues},
    {"discard", engine::Form::kDiscard}, {"tally", engine::Form::kTally}};

// What an Engine object holds; the object itself holds only a pointer to it.
struct State {
  // Filled once by configure and read by every later run through a pointer held in the request.
  engine::Task task;
  // Stays kRecords when the form option is not given.
  engine::Form form = engine::Form::kRecords;
  // Read only when form is 'rows'; configure overwrites it there, defaulting to the lines table.
  engine::Table table = engine::Table::kLines;
  bool strict = false;
  // Created last in configure, after every option has been checked.
  std::unique_ptr<engine::Engine> engine;
  // One chunk at a time: a second thread that calls the same object waits, lock released.
  std::mutex busy;
  // A chunk's texts, fields and reasons gathered in one place, so that the run needs nothing of
  // the caller's objects (which another thread could change while the lock is released).
  std::string gathered;
  // Rebuilt by each method call (from a split blob or from the gathered texts) before run reads
  // it.
  std::vector<engine::Item> items;
};

// The knowledge of each profile, as the module that added the Engine type gives it. Only the
// companion's module adds the type, always with the same function, so one cell serves every
// import of it.
KnowledgeOf engine_knowledge = nullptr;

// The Python object layout: the standard header followed by one pointer, zeroed by tp_alloc until
// construction succeeds.
struct EngineObject {
  PyObject_HEAD State* state;
};

// Precondition: the object was fully constructed, since engine_new stores the pointer only after
// configure returned.
State& state_of(PyObject* self) { return *reinterpret_cast<EngineObject*>(self)->state; }

// Raises ValueError with one object formatted by %R in the message, then unwinds to the method's
// catch.
[[noreturn]] void value_error(const char* format, PyObject* value) {
  PyErr_Format(PyExc_ValueError, format, value);
  throw PythonError{};
}

// A non-str gives TypeError; a str naming no known function gives ValueError, e.g. Engine('nope')
// gives "no function named 'nope'".
engine::Function function_of(PyObject* name) {
  if (!PyUnicode_Check(name)) {
    PyErr_Format(PyExc_TypeError, "function must be a str, not %.200s", Py_TYPE(name)->tp_name);
    throw PythonError{};
  }
  // The copy is needed because the lookup takes an owned string rather than the str object.
  const std::optional<engine::Function> f = engine::function_named(text_copy(name));
  if (!f) value_error("no function named %R", name);
  return *f;
}

// A keyword argument of the constructor, or nullptr when not given.
struct Options {
  // Borrowed from the constructor's argument parsing, so they live only as long as that call.
  PyObject* labels = nullptr;
  PyObject* config = nullptr;
  PyObject* mode = nullptr;
  PyObject* fields = nullptr;
  PyObject* tokens = nullptr;
  PyObject* profile = nullptr;
  PyObject* threads = nullptr;
  PyObject* form = nullptr;
  PyObject* table = nullptr;
  PyObject* strict = nullptr;
};

// An option left out gives `absent`; a given one reads by Python truth, so tokens=0 gives false
// and an error from __bool__ propagates.
bool truth(PyObject* value, bool absent) {
  if (value == nullptr) return absent;
  const int t = PyObject_IsTrue(value);
  // PyObject_IsTrue returns -1 with an exception set when the object's truth test fails.
  if (t < 0) throw_python_error();
  return t != 0;
}

// Checks run in a fixed order, so with several bad options the first error met wins: function,
// misplaced options, option values, form, table, then threads.
void configure(State& s, PyObject* function, const Options& o) {
  engine::Task& task = s.task;
  task.function = function_of(function);
  // The options are those of the function itself: run_ner(labels, config), analyze(mode, fields).
  const bool ner = task.function == engine::Function::kRunNer;
  const bool analyze = task.function == engine::Function::kAnalyze;
  // E.g. Engine('analyze', labels=['x']) fails here with "analyze takes no such option" before
  // labels is converted.
  if ((!ner && (o.labels != nullptr || o.config != nullptr)) ||
      (!analyze && (o.mode != nullptr || o.fields != nullptr))) {
    PyErr_Format(PyExc_TypeError, "%U takes no such option", function);
    throw PythonError{};
  }
  // Only run_ner reads labels and config.
  if (ner) {
    task.labels = to_optional_text_list(o.labels, "labels");
    // Switches are set only when config is given; otherwise the task keeps its defaults. Missing
    // keys read as false and other keys are never looked at.
    if (const std::optional<SwitchMap> config = to_optional_switch_map(o.config, "config")) {
      task.ner.router.disable_lexicon = switch_value(*config, "disable_lexicon");
      task.ner.router.disable_morphology = switch_value(*config, "disable_morphology");
      task.ner.router.disable_semantic = switch_value(*config, "disable_semantic");
      task.ner.router.disable_temporal = switch_value(*config, "disable_temporal");
      task.ner.disable_ner_triggers = switch_value(*config, "disable_ner_triggers");
    }
  }
  // Only analyze reads mode and fields.
  if (analyze) {
    const std::optional<std::string> mode = to_optional_text_copy(o.mode, "mode");
    // A missing or None mode reads as "full".
    task.mode = engine::analyze_mode(mode.value_or("full"));
    if (const auto fields = to_optional_text_list(o.fields, "fields")) {
      task.fields = engine::analyze_fields(*fields);
    }
  }
  // tokens defaults to true and strict to false when not given.
  task.ner_tokens = truth(o.tokens, true);
  task.profile = to_profile(o.profile, "profile");
  // engine_knowledge is set by add_engine_type, which must run before the type exists, so it is
  // set whenever an Engine is built.
  task.knowledge = &engine_knowledge(task.profile);
  s.strict = truth(o.strict, false);

  // An explicit form=None converts to nothing, matches no name and fails below, so only leaving
  // form out keeps the default.
  if (o.form != nullptr) {
    const std::optional<std::string> form = to_optional_text_copy(o.form, "form");
    bool known = false;
    // The loop has no break; the names are distinct, so at most one entry matches.
    for (const FormName& f : kForms) {
      if (form && *form == f.name) {
        s.form = f.form;
        known = true;
      }
    }
    if (!known) {
      value_error(
          "form must be 'records', 'readable', 'rows', 'values', 'discard' or 'tally', "
          "not %R",
          o.form);
    }
  }
  // The stats task is counted and nothing else; the functions are written and never counted.
  if ((task.function == engine::Function::kStats) != (s.form == engine::Form::kTally)) {
    // E.g. Engine('stats') with form left at 'records', or any other function with form='tally',
    // fails here; None is shown when form was not given.
    value_error("the stats task goes with form 'tally', and form 'tally' with it (form %R)",
                o.form != nullptr ? o.form : Py_None);
  }
  // table is read only for the rows form and left unread otherwise.
  if (s.form == engine::Form::kRows) {
    const std::optional<std::string> table = to_optional_text_copy(o.table, "table");
    const std::optional<engine::Table> t = engine::table_named(table.value_or("lines"));
    if (!t) value_error("table must be 'entities', 'tokens', 'spans' or 'lines', not %R", o.table);
    // The table must be one the task can produce, as decided by table_fits.
    if (!engine::table_fits(task, *t)) value_error("this task gives no %R table", o.table);
    s.table = *t;
  }

  // threads defaults to 1 when not given.
  Py_ssize_t threads = 1;
  if (o.threads != nullptr) {
    // A value too large for Py_ssize_t raises OverflowError here instead of reaching the range
    // check.
    threads = PyNumber_AsSsize_t(o.threads, PyExc_OverflowError);
    if (threads == -1 && PyErr_Occurred()) throw_python_error();
  }
  // Accepted range is 1 to 1024, e.g. threads=0 gives "threads must be 1 to 1024, not 0".
  if (threads < 1 || threads > 1024) {
    PyErr_Format(PyExc_ValueError, "threads must be 1 to 1024, not %zd", threads);
    throw PythonError{};
  }
  s.engine = std::make_unique<engine::Engine>(static_cast<unsigned>(threads));
}

// function is positional or keyword; the format's $ makes every other option keyword-only.
PyObject* engine_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
  static const char* keywords[] = {"function", "labels",  "config", "mode",  "fields", "tokens",
                                   "profile",  "threads", "form",   "table", "strict", nullptr};
  PyObject* function = nullptr;
  Options o;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$OOOOOOOOOO:Engine",
                                   const_cast<char**>(keywords), &function, &o.labels, &o.config,
                                   &o.mode, &o.fields, &o.tokens, &o.profile, &o.threads, &o.form,
                                   &o.table, &o.strict)) {
    // The parser has already set the Python exception.
    return nullptr;
  }
  // Keeps texts converted during configure alive until the constructor returns.
  const TextArgumentScope texts;
  // A failed allocation already carries a MemoryError.
  PyRef self(type->tp_alloc(type, 0));
  if (!self) return nullptr;
  try {
    // Owned by the unique_ptr until configure succeeds, so a failed configure frees the State and
    // PyRef drops self, whose dealloc then deletes a null pointer.
    auto state = std::make_unique<State>();
    configure(*state, function, o);
    // The object takes ownership only here; engine_dealloc deletes it.
    reinterpret_cast<EngineObject*>(self.get())->state = state.release();
  } catch (...) {
    // Turns the caught C++ exception into the pending Python exception.
    raise_current_exception();
    return nullptr;
  }
  return self.release();
}

// Instances of a heap type hold a reference to their type, released after the memory is freed.
void engine_dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  delete reinterpret_cast<EngineObject*>(self)->state;  // joins the pool's idle threads
  type->tp_free(self);
  Py_DECREF(type);
}

// The file name as records show it, and as JSON: the name must be UTF-8 (a lone surrogate raises
// UnicodeEncodeError); None gives records without a file.
struct FileName {
  std::string text;
  std::string json;
};

// The JSON form is encoded once here, so records need not escape the name themselves.
FileName file_name(PyObject* file) {
  FileName name;
  if (file == nullptr || file == Py_None) return name;
  if (!PyUnicode_Check(file)) {
    PyErr_Format(PyExc_TypeError, "file must be a str or None, not %.200s", Py_TYPE(file)->tp_name);
    throw PythonError{};
  }
  // A lone surrogate fails here with UnicodeEncodeError.
  name.text = text_copy(file);
  engine::OutBuffer json;
  json::append_string(json, name.text);
  name.json.assign(json.view());
  return name;
}

// Negative ints (OverflowError) and non-ints (TypeError) become ValueError, e.g. first_line=-1
// gives "first_line must be a non-negative int"; other errors pass unchanged.
std::uint64_t line_number(PyObject* value, const char* what) {
  const unsigned long long n = PyLong_AsUnsignedLongLong(value);
  // -1 is also a valid result, so an error is told apart only by PyErr_Occurred.
  if (n == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    if (PyErr_ExceptionMatches(PyExc_TypeError) || PyErr_ExceptionMatches(PyExc_OverflowError)) {
      PyErr_Clear();
      PyErr_Format(PyExc_ValueError, "%s must be a non-negative int", what);
    }
    throw PythonError{};
  }
  return n;
}

// Runs the gathered items with the interpreter lock released, then builds the result tuple.
PyRef run(State& s, const FileName& file, bool check_utf8, std::string_view invalid = {}) {
  engine::Request request;
  request.task = &s.task;
  request.form = s.form;
  request.table = s.table;
  request.check_utf8 = check_utf8;
  request.invalid = invalid;
  // A text member is asked for in every form except rows drawn from a table other than lines.
  request.text_member = s.form != engine::Form::kRows || s.table == engine::Table::kLines;
  request.file_json = file.json;
  request.file_name = file.text;
  request.strict = s.strict;

  engine::Counts counts;
  std::exception_ptr failure;
  // The run may throw; the exception is held and rethrown only after the interpreter lock is taken
  // back, since leaving the block by an exception would skip reacquiring it.
  Py_BEGIN_ALLOW_THREADS try { counts = s.engine->run(request, s.items); } catch (...) {
    failure = std::current_exception();
  }
  Py_END_ALLOW_THREADS if (failure) std::rethrow_exception(failure);

  // Allocated at the total size first, then filled piece by piece, so the output is copied once.
  PyRef data(PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(s.engine->output_size())));
  if (!data) throw_python_error();
  char* at = PyBytes_AS_STRING(data.get());
  for (const engine::OutBuffer& piece : s.engine->output()) {
    // Empty pieces are skipped before the copy.
    if (piece.empty()) continue;
    std::memcpy(at, piece.view().data(), piece.size());
    at += piece.size();
  }
  PyRef first_error;
  // The first bad item gives a (line, reason) pair; otherwise the slot holds None.
  if (counts.has_error) {
    first_error = PyRef(Py_BuildValue("(Ks#)", static_cast<unsigned long long>(counts.error_line),
                                      counts.error_reason.data(),
                                      static_cast<Py_ssize_t>(counts.error_reason.size())));
    if (!first_error) throw_python_error();
  } else {
    first_error = PyRef::borrow(Py_None);
  }
  // The tally is a list of (name, count) pairs, in the engine's order.
  PyRef tally(PyList_New(0));
  if (!tally) throw_python_error();
  for (const auto& [name, count] : counts.tally) {
    PyRef pair(Py_BuildValue("(s#K)", name.data(), static_cast<Py_ssize_t>(name.size()),
                             static_cast<unsigned long long>(count)));
    if (!pair || PyList_Append(tally.get(), pair.get()) < 0) throw_python_error();
  }
  // Py_BuildValue's O takes new references, so the PyRefs may drop theirs on return.
  PyRef result(Py_BuildValue("(OKKOO)", data.get(), static_cast<unsigned long long>(counts.items),
                             static_cast<unsigned long long>(counts.errors), first_error.get(),
                             tally.get()));
  if (!result) throw_python_error();
  return result;
}

// A method's body: the object's lock is taken (waiting with the interpreter lock released) before
// anything of its state is touched.
template <typename Body>
PyObject* guarded(PyObject* self, Body body) {
  // Opened before the lock so that every text converted by the body lives until the result is
  // built.
  const TextArgumentScope texts;
  State& s = state_of(self);
  // Uncontended calls take the lock without releasing the interpreter lock; a waiting call
  // releases it, since the holder needs it to gather input and build its result.
  std::unique_lock<std::mutex> lock(s.busy, std::try_to_lock);
  if (!lock.owns_lock()) {
    Py_BEGIN_ALLOW_THREADS lock.lock();
    Py_END_ALLOW_THREADS
  }
  try {
    // The body's PyRef hands its reference to the caller.
    return body(s).release();
  } catch (...) {
    // Sets the Python exception from the C++ one, then falls through to return nullptr.
    raise_current_exception();
  }
  return nullptr;
}

PyObject* engine_lines(PyObject* self, PyObject* args, PyObject* kwargs) {
  // The empty first keyword makes blob positional-only.
  static const char* keywords[] = {"", "file", "first_line", "invalid", nullptr};
  Py_buffer blob;
  PyObject* file = nullptr;
  PyObject* first = nullptr;
  PyObject* invalid = nullptr;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "y*|$OOO:lines", const_cast<char**>(keywords),
                                   &blob, &file, &first, &invalid)) {
    return nullptr;
  }
  // The buffer stays exported (so neither freed nor resized) until the run is over.
  std::unique_ptr<Py_buffer, void (*)(Py_buffer*)> held(&blob, PyBuffer_Release);
  // blob and the option objects are read inside the lock, after any earlier call on this object
  // has finished.
  return guarded(self, [&](State& s) {
    const FileName name = file_name(file);
    // first_line defaults to 1.
    const std::uint64_t first_line = first != nullptr ? line_number(first, "first_line") : 1;
    const std::optional<std::string> reason = to_optional_text_copy(invalid, "invalid");
    engine::split_lines({static_cast<const char*>(blob.buf), static_cast<std::size_t>(blob.len)},
                        first_line, s.items);
    // UTF-8 is checked per line because the blob is raw bytes.
    return run(s, name, /*check_utf8=*/true, reason.value_or(""));
  });
}

// items[i] of an optional list argument, or nullptr when the list is absent or None, or the item
// is None.
PyObject* nth(PyObject* list, Py_ssize_t i) {
  if (list == nullptr) return nullptr;
  PyObject* item = PySequence_Fast_GET_ITEM(list, i);
  return item == Py_None ? nullptr : item;
}

// length -1 skips the length check; None or an absent value gives an empty PyRef, which nth reads
// as absent.
PyRef as_list(PyObject* value, const char* what, Py_ssize_t length) {
  if (value == nullptr || value == Py_None) return PyRef();
  // what is also the TypeError message when the value is not iterable.
  PyRef list(PySequence_Fast(value, what));
  if (!list) throw_python_error();
  if (length >= 0 && PySequence_Fast_GET_SIZE(list.get()) != length) {
    PyErr_Format(PyExc_ValueError, "%s must be as long as texts", what);
    throw PythonError{};
  }
  return list;
}

PyObject* engine_items(PyObject* self, PyObject* args, PyObject* kwargs) {
  static const char* keywords[] = {"", "file", "first_line", "lines", "fields", "errors", nullptr};
  PyObject* texts = nullptr;
  PyObject* file = nullptr;
  PyObject* first = nullptr;
  PyObject* lines = nullptr;
  PyObject* fields = nullptr;
  PyObject* errors = nullptr;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$OOOOO:items", const_cast<char**>(keywords),
                                   &texts, &file, &first, &lines, &fields, &errors)) {
    return nullptr;
  }
  return guarded(self, [&](State& s) {
    const FileName name = file_name(file);
    // Items without a lines list are numbered on from here, e.g. first_line=10 numbers the third
    // item (i=2) as 12.
    std::uint64_t line = first != nullptr ? line_number(first, "first_line") : 1;
    const PyRef text_list = as_list(texts, "texts must be a sequence", -1);
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(text_list.get());
    const PyRef line_list = as_list(lines, "lines", n);
    const PyRef field_list = as_list(fields, "fields", n);
    const PyRef error_list = as_list(errors, "errors", n);

    // Offsets into `gathered` first, views after: the buffer moves while it grows.
    struct Span {
      std::size_t at, size;
    };
    struct Gathered {
      Span text, fields, error;
      std::uint64_t line;
    };
    std::vector<Gathered> spans;
    spans.reserve(static_cast<std::size_t>(n));
    // Reused across calls so its capacity is kept; the held lock keeps other calls off it.
    std::string& buffer = s.gathered;
    buffer.clear();
    const auto gather = [&](PyObject* str) {
      const std::size_t at = buffer.size();
      append_text(str, buffer);
      return Span{at, buffer.size() - at};
    };
    for (Py_ssize_t i = 0; i < n; ++i) {
      // Zeroed, so an item without fields or error gets empty spans.
      Gathered g{};
      g.line = line_list ? line_number(PySequence_Fast_GET_ITEM(line_list.get(), i), "lines")
                         : line + static_cast<std::uint64_t>(i);
      if (PyObject* f = nth(field_list.get(), i)) {
        char* bytes = nullptr;
        Py_ssize_t size = 0;
        // A fields item that is not bytes raises TypeError here.
        if (PyBytes_AsStringAndSize(f, &bytes, &size) < 0) throw_python_error();
        g.fields = Span{buffer.size(), static_cast<std::size_t>(size)};
        buffer.append(bytes, static_cast<std::size_t>(size));
      }
      // An item with an error reason has its text left unread, so the text there may be None.
      if (PyObject* e = nth(error_list.get(), i)) {
        if (!PyUnicode_Check(e)) {
          PyErr_SetString(PyExc_TypeError, "errors must hold str or None");
          throw PythonError{};
        }
        g.error = gather(e);
        // An empty reason would give the same empty view as an item with no error, so it is
        // refused.
        if (g.error.size == 0) {
          PyErr_SetString(PyExc_ValueError, "an error reason must not be empty");
          throw PythonError{};
        }
      } else {
        PyObject* text = PySequence_Fast_GET_ITEM(text_list.get(), i);
        if (!PyUnicode_Check(text)) {
          PyErr_Format(PyExc_TypeError, "texts[%zd]: '%.200s' object cannot be converted to 'str'",
                       i, Py_TYPE(text)->tp_name);
          throw PythonError{};
        }
        g.text = gather(text);
      }
      spans.push_back(g);
    }
    // Views are made only after all gathering ends, once the buffer no longer grows.
    s.items.clear();
    const auto view = [&](Span sp) { return std::string_view(buffer).substr(sp.at, sp.size); };
    for (const Gathered& g : spans) {
      s.items.push_back({view(g.text), view(g.fields), view(g.error), g.line});
    }
    // No UTF-8 check, since every text came from a str.
    return run(s, name, /*check_utf8=*/false);
  });
}

// Reads the thread count without taking the object's lock.
PyObject* engine_threads(PyObject* self, void*) {
  return PyLong_FromUnsignedLong(state_of(self).engine->threads());
}

// The cast through a plain function pointer stores the keyword-taking functions in the PyCFunction
// slot; METH_KEYWORDS makes the interpreter call them with (self, args, kwargs).
PyMethodDef engine_methods[] = {
    {"lines", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&engine_lines)),
     METH_VARARGS | METH_KEYWORDS,
     "lines($self, blob, /, *, file=None, first_line=1, invalid=None)\n--\n\n"
     "Runs the task over the lines of a chunk of plain text (bytes): split at line feeds, a "
     "carriage return before one dropped, numbered from first_line; a line that is not UTF-8 "
     "gives an error in its place ('invalid UTF-8 at byte N', or the reason `invalid`)."},
    {"items", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&engine_items)),
     METH_VARARGS | METH_KEYWORDS,
     "items($self, texts, /, *, file=None, first_line=1, lines=None, fields=None, errors=None)\n"
     "--\n\n"
     "Runs the task over texts (str; None where errors gives the reason), numbered from "
     "first_line or by lines; fields holds each item's own fields as JSON members (bytes)."},
    {nullptr, nullptr, 0, nullptr}};

// A read-only attribute: no setter is given.
PyGetSetDef engine_getset[] = {
    {"threads", &engine_threads, nullptr, "The number of threads the engine runs on.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

// Without Py_TPFLAGS_BASETYPE in the spec, the type cannot be subclassed.
PyType_Slot engine_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(&engine_new)},
    {Py_tp_dealloc, reinterpret_cast<void*>(&engine_dealloc)},
    {Py_tp_methods, engine_methods},
    {Py_tp_getset, engine_getset},
    {Py_tp_doc,
     const_cast<char*>(
         "Engine(function, *, labels=None, config=None, mode=None, fields=None, tokens=True, "
         "profile='chat', threads=1, form='records', table=None, strict=False)\n--\n\n"
         "The batch engine: one of the nine functions, with its own options, run over chunks "
         "on `threads` threads with the interpreter lock released. form: 'records' (the "
         "command's JSON Lines), 'readable' (its --text lines), 'rows' (a flat table), 'values' "
         "(the bare results) or 'discard'.")},
    {0, nullptr}};

// Instances take sizeof(EngineObject) bytes and have no variable part.
PyType_Spec engine_type_description = {"lisanet_tools._native.Engine", sizeof(EngineObject), 0,
                                       Py_TPFLAGS_DEFAULT, engine_slots};

}  // namespace

// The knowledge callback is stored before the type exists, so no Engine can be built without it.
void add_engine_type(PyObject* module, KnowledgeOf knowledge_of) {
  engine_knowledge = knowledge_of;
  PyRef type(PyType_FromModuleAndSpec(module, &engine_type_description, nullptr));
  if (!type) throw_python_error();
  // PyModule_AddObjectRef takes its own reference, so the PyRef still drops this one.
  if (PyModule_AddObjectRef(module, "Engine", type.get()) < 0) throw_python_error();
}

}  // namespace lisanet::py
