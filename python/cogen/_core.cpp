// SPDX-License-Identifier: MIT
// cogen._core: the cogeneration model and the IAPWS-IF97 property library
// for Python.
//
// One case runs with the interpreter lock held; many cases run with it
// released, in blocks of contiguous cases over std::threads, each thread with
// its own Cogen. A case's result depends on its inputs only (the library's
// per-thread memos hold exact results), so every split gives the same bits.
// The calling thread works too and, between its blocks, runs the handlers of
// pending signals: Ctrl-C stops the work within a block's time.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "Chart.h"
#include "Cogen.h"
#include "IF97.h"
#include "Model.h"
#include "Number.h"
#include "OutputFiles.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OFluidRegionIndex.h"
#include "QuelmarH2OPt.h"
#include "Report.h"

namespace py = pybind11;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The model's message of a failed case, raised as cogen.ModelError.
class ModelFailure : public std::exception {
public:
    explicit ModelFailure(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The one call into the model: every function of the module computes its
// cases here.
cogen::Outcome Compute(const cogen::Case& in, cogen::Mode mode, Cogen& model)
{
    return cogen::Evaluate(in, mode, model);
}

// One case with the interpreter lock held, on this thread's model; a case
// that fails raises ModelError.
cogen::Outcome EvaluateOne(const cogen::Case& in, cogen::Mode mode)
{
    thread_local Cogen model;
    cogen::Outcome out = Compute(in, mode, model);
    if (!out.Computed()) throw ModelFailure(out.message);
    return out;
}

// A state of a case in the command line's units: C and bar.
struct State {
    double T; // C
    double p; // bar
    double h; // J/kg
    double s; // J/(kg K)
    double x; // steam quality; NaN where single-phase

    State() = default;
    explicit State(const cogen::State& state)
        : T(cogen::Celsius(state.T)), p(cogen::Bar(state.p)), h(state.h), s(state.s), x(state.x)
    {
    }
};

struct Result {
    cogen::Case in;
    cogen::Outcome out;
};

// The model's range of a name, "default" or "if97"; ValueError for another.
cogen::Range RangeOf(const std::string& name)
{
    cogen::Range range = cogen::Range::kDefault;
    if (!cogen::RangeNamed(name.c_str(), range)) throw py::value_error("unknown range '" + name + "': default or if97");
    return range;
}

Result Calculate(double tur_t, double tur_p, double cdr_p, double stx_t, double eta_hp, double eta_lp,
                 const std::string& range)
{
    cogen::Case in{tur_t, tur_p, cdr_p, stx_t, eta_hp, eta_lp};
    in.range = RangeOf(range);
    return {in, EvaluateOne(in, cogen::Mode::kCalculate)};
}

py::tuple Limits(double tur_t, double tur_p, double cdr_p, const std::string& range)
{
    cogen::Case in;
    in.tur_t = tur_t;
    in.tur_p = tur_p;
    in.cdr_p = cdr_p;
    in.range = RangeOf(range);
    const cogen::Outcome out = EvaluateOne(in, cogen::Mode::kLimits);
    return py::make_tuple(out.cdr_tsat, out.tur_tsat);
}

// The outputs of a run of cogen-report, with the names of what each is
// (Outputs keeps them as pointers).
struct PyOutputs {
    Outputs outputs;
    std::deque<std::string> whats;
};

// ---------------------------------------------------------------------------
// Many cases.

// One input of a broadcast: its data and strides (bytes) over the common
// shape; a stride of 0 repeats the value along that axis.
struct Operand {
    const char* data;
    std::vector<py::ssize_t> strides;
};

// Walks the cases begin..end of the common shape in C order, keeping the
// byte offset of every operand.
class Cursor {
public:
    Cursor(const std::vector<py::ssize_t>& shape, const std::vector<Operand>& operands, std::size_t begin)
        : shape_(shape), operands_(operands), index_(shape.size(), 0), offset_(operands.size(), 0)
    {
        std::size_t rest = begin;
        for (std::size_t d = shape_.size(); d-- > 0;) {
            index_[d] = static_cast<py::ssize_t>(rest % static_cast<std::size_t>(shape_[d]));
            rest /= static_cast<std::size_t>(shape_[d]);
            for (std::size_t k = 0; k < operands_.size(); ++k) offset_[k] += index_[d] * operands_[k].strides[d];
        }
    }

    double Value(std::size_t k) const
    {
        double v;
        std::memcpy(&v, operands_[k].data + offset_[k], sizeof v); // any alignment
        return v;
    }

    void Next()
    {
        for (std::size_t d = shape_.size(); d-- > 0;) {
            if (++index_[d] < shape_[d]) {
                for (std::size_t k = 0; k < operands_.size(); ++k) offset_[k] += operands_[k].strides[d];
                return;
            }
            for (std::size_t k = 0; k < operands_.size(); ++k)
                offset_[k] -= (shape_[d] - 1) * operands_[k].strides[d];
            index_[d] = 0;
        }
    }

private:
    const std::vector<py::ssize_t>& shape_;
    const std::vector<Operand>& operands_;
    std::vector<py::ssize_t> index_;
    std::vector<py::ssize_t> offset_;
};

using Failures = std::vector<std::pair<std::size_t, std::string>>;

// Float64 inputs of one common shape (the caller broadcasts them) and
// C-contiguous outputs of that shape.
struct Batch {
    std::vector<py::ssize_t> shape;
    std::vector<Operand> operands;
    std::size_t size = 1;
    std::vector<py::array> keep; // the inputs stay alive and unchanged

    explicit Batch(const py::list& list)
    {
        std::vector<py::array> inputs;
        for (const py::handle item : list) {
            if (!py::isinstance<py::array>(item)) throw py::type_error("inputs must be numpy arrays");
            inputs.push_back(py::reinterpret_borrow<py::array>(item));
        }
        const py::array& first = inputs.front();
        shape.assign(first.shape(), first.shape() + first.ndim());
        for (py::ssize_t extent : shape) size *= static_cast<std::size_t>(extent);
        for (const py::array& input : inputs) {
            if (!py::array_t<double>::check_(input) || input.ndim() != first.ndim() ||
                !std::equal(shape.begin(), shape.end(), input.shape()))
                throw py::value_error("inputs must be float64 arrays of one shape");
            operands.push_back({static_cast<const char*>(input.data()),
                                std::vector<py::ssize_t>(input.strides(), input.strides() + input.ndim())});
            keep.push_back(input);
        }
    }

    template <class T>
    T* Output(py::array& out) const
    {
        if (!py::array_t<T>::check_(out)) throw py::value_error("output of the wrong dtype");
        return Writable<T>(out);
    }

    // A writable C-contiguous output of `rows` times the inputs' size.
    template <class T>
    T* Writable(py::array& out, std::size_t rows = 1) const
    {
        if (!(out.flags() & py::array::c_style) || !out.writeable() ||
            static_cast<std::size_t>(out.size()) != size * rows)
            throw py::value_error("outputs must be writable C-contiguous arrays of the inputs' size");
        return static_cast<T*>(out.mutable_data());
    }
};

// The rows of the states output of many cases: the extraction pressure (Pa),
// then T (C), p (bar), h (J/kg), s (J/(kg K)) and x (NaN where
// single-phase) of each of the seven states, in the order of kStateNames.
constexpr std::size_t kStateFields = 5;
constexpr std::size_t kStateRows = 1 + cogen::kStates * kStateFields;

// Case i's extraction pressure and states into the table of kStateRows rows
// of n cases, converted as cogen.calculate converts them; NaN where the case
// failed.
void WriteStates(const cogen::Outcome& out, double* table, std::size_t n, std::size_t i)
{
    const bool computed = out.Computed();
    double* cell = table + i;
    *cell = computed ? out.stx_p : kNaN;
    for (const cogen::State& state : out.states) {
        const State converted(computed ? state : cogen::State{kNaN, kNaN, kNaN, kNaN, kNaN});
        for (double value : {converted.T, converted.p, converted.h, converted.s, converted.x}) *(cell += n) = value;
    }
}

// The signals that arrive while the calling thread works with the
// interpreter lock released. Between its blocks the thread asks Raised(): at
// most every kInterval it takes the lock and runs the handlers of pending
// signals (the handlers run on the main thread only; elsewhere nothing is
// pending). A handler that raises (Ctrl-C: KeyboardInterrupt) leaves its
// exception here until Raise(), after the work has stopped.
class SignalWatch {
public:
    static constexpr std::chrono::milliseconds kInterval{50};

    bool Raised()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now < next_) return false;
        next_ = now + kInterval;
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() == 0) return false;
        raised_ = std::make_exception_ptr(py::error_already_set());
        return true;
    }

    // With the interpreter lock held.
    void Raise() const
    {
        if (raised_) std::rethrow_exception(raised_);
    }

private:
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now() + kInterval;
    std::exception_ptr raised_;
};

// run() with the interpreter lock released when release is set (a long
// loop, during which other Python threads go on), holding it otherwise.
template <class Run>
void RunReleasedIf(bool release, Run&& run)
{
    if (release) {
        py::gil_scoped_release released;
        run();
    } else {
        run();
    }
}

// Threads running work(1) .. work(extra) into `workers`, as many as can be
// started: a thread that the system refuses (no memory for its stack, a limit
// on the number of processes) is left out, and the work goes to the others.
template <class Work>
void StartWorkers(std::vector<std::thread>& workers, std::size_t extra, const Work& work)
{
    try {
        workers.reserve(extra);
        for (std::size_t k = 1; k <= extra; ++k) workers.emplace_back(work, k);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

// Every case of the batch on at most `threads` threads (at most one per
// case; the calling thread is one of them), each with its own model, the
// interpreter lock released meanwhile: the two numbers of the mode (a and b,
// or the two saturation temperatures; NaN where a case failed) into `first`
// and `second`, success into `ok`, and, when `states` is an array (calculate
// mode only), the extraction pressure and the states into its kStateRows
// rows (WriteStates). The messages of the failed cases go into
// `error` (an object array of "") block by block, so that what a thread
// keeps besides the outputs stays bounded. A signal handler that raises
// (Ctrl-C) stops every thread after its current block; the exception is
// raised once they have all ended.
void EvaluateMany(cogen::Mode mode, const py::list& inputs, py::array first, py::array second, py::array ok,
                  py::array error, int threads, const py::object& states, cogen::Range range)
{
    const bool limits = mode == cogen::Mode::kLimits;
    if (inputs.size() != (limits ? 3u : 6u)) throw py::value_error(limits ? "three inputs expected" : "six inputs expected");
    const Batch batch(inputs);
    double* outFirst = batch.Output<double>(first);
    double* outSecond = batch.Output<double>(second);
    bool* outOk = batch.Output<bool>(ok);
    double* outStates = nullptr;
    if (!states.is_none()) {
        if (limits || !py::array_t<double>::check_(states)) throw py::value_error("states must be a float64 array");
        py::array table = py::reinterpret_borrow<py::array>(states);
        outStates = batch.Writable<double>(table, kStateRows);
    }
    if (error.dtype().kind() != 'O') throw py::value_error("error must be an object array");
    PyObject** messages = batch.Writable<PyObject*>(error);
    const std::size_t n = batch.size;
    std::size_t count = threads < 1 ? 1 : static_cast<std::size_t>(threads);
    if (count > n) count = n;
    std::vector<std::exception_ptr> thrown(count);
    std::atomic<bool> outOfMemory{false};
    std::atomic<bool> stop{false};
    SignalWatch signals;

    // The messages of a block as str objects, under the interpreter lock.
    auto flush = [&](Failures& failures) {
        if (failures.empty()) return;
        py::gil_scoped_acquire gil;
        for (const auto& failure : failures) {
            PyObject* text = PyUnicode_DecodeUTF8(failure.second.data(),
                                                  static_cast<py::ssize_t>(failure.second.size()), "replace");
            if (!text) {
                PyErr_Clear();
                outOfMemory = true;
                continue;
            }
            PyObject*& slot = messages[failure.first];
            Py_XDECREF(slot);
            slot = text;
        }
        failures.clear();
    };

    // Blocks of contiguous cases go to whichever thread is free, in order: a
    // slow stretch of cases (inputs next to the limits take five times as
    // long) does not hold up the other threads. Thread 0 is the caller; a
    // block takes a few ms, which bounds the wait for Ctrl-C.
    const std::size_t block = std::clamp<std::size_t>(count > 0 ? n / (count * 8) : 1, 1, 512);
    std::atomic<std::size_t> next{0};
    auto work = [&](std::size_t k) {
        try {
            Cogen model;
            Failures failures;
            cogen::Case in;
            in.range = range;
            double* const value[cogen::kInputs] = {&in.tur_t, &in.tur_p, &in.cdr_p, &in.stx_t, &in.eta_hp, &in.eta_lp};
            for (std::size_t begin; !stop.load(std::memory_order_relaxed) && (begin = next.fetch_add(block)) < n;) {
                const std::size_t end = std::min(n, begin + block);
                Cursor cursor(batch.shape, batch.operands, begin);
                for (std::size_t i = begin; i < end; ++i, cursor.Next()) {
                    for (std::size_t v = 0; v < batch.operands.size(); ++v) *value[v] = cursor.Value(v);
                    cogen::Outcome out = Compute(in, mode, model);
                    outFirst[i] = limits ? out.cdr_tsat : out.a;
                    outSecond[i] = limits ? out.tur_tsat : out.b;
                    outOk[i] = out.Computed();
                    if (outStates) WriteStates(out, outStates, n, i);
                    if (!out.Computed()) failures.emplace_back(i, std::move(out.message));
                }
                flush(failures);
                if (k == 0 && signals.Raised()) stop = true;
            }
        } catch (...) {
            thrown[k] = std::current_exception();
            stop = true;
        }
    };

    if (count > 0) {
        py::gil_scoped_release release;
        std::vector<std::thread> workers;
        StartWorkers(workers, count - 1, work);
        work(0);
        for (std::thread& worker : workers) worker.join();
    }
    signals.Raise();
    for (const std::exception_ptr& e : thrown)
        if (e) std::rethrow_exception(e);
    if (outOfMemory) throw std::bad_alloc();
}

// ---------------------------------------------------------------------------
// Property library.

// A state point of the library, SI units.
struct StatePoint {
    double T, P, X, V, H, S, E;
};

// (success, point) for the pair 0 to 4 (T-P, H-P, S-P, T-X, P-X); the
// messages are written in Python.
py::tuple SolvePoint(int pair, double first, double second)
{
    QuelmarH2OPt point;
    bool success = false;
    switch (pair) {
    case QuelmarH2OPt::TP: success = point.Set_TP(first, second); break;
    case QuelmarH2OPt::HP: success = point.Set_HP(first, second); break;
    case QuelmarH2OPt::SP: success = point.Set_SP(first, second); break;
    case QuelmarH2OPt::TX: success = point.Set_TX(first, second); break;
    case QuelmarH2OPt::PX: success = point.Set_PX(first, second); break;
    default: throw py::value_error("unknown input pair");
    }
    if (!success) return py::make_tuple(false, py::none());
    return py::make_tuple(true, StatePoint{point.T, point.P, point.X, point.V, point.H, point.S, point.E});
}

using Doubles = py::array_t<double, py::array::forcecast>;

// pybind11's test of contiguity: the strides of a C (or, reversed, a
// Fortran) array of doubles of that shape, axes of extent 1 included.
bool Contiguous(const Doubles& a, bool fortran)
{
    py::ssize_t expected = sizeof(double);
    for (py::ssize_t i = 0; i < a.ndim(); ++i) {
        const py::ssize_t d = fortran ? i : a.ndim() - 1 - i;
        if (a.strides(d) != expected) return false;
        expected *= a.shape(d);
    }
    return true;
}

std::string Shape(const Doubles& a)
{
    std::string text;
    for (py::ssize_t d = 0; d < a.ndim(); ++d) text += (d > 0 ? ", " : "") + std::to_string(a.shape(d));
    return "(" + text + (a.ndim() == 1 ? ",)" : ")");
}

// f element by element over x and y (named xName and yName) broadcast
// together as numpy broadcasts:
// a plain Python number (float or int) where the common shape has no axes,
// otherwise a new array of R of that shape, in Fortran order where the
// inputs that are not single values are all Fortran-ordered arrays of that
// shape (and not C-ordered), in C order elsewhere. Large arrays are computed
// with the interpreter lock released, with the signal handlers run between
// blocks: Ctrl-C raises KeyboardInterrupt within a block's time.
template <class R, class F>
py::object ElementWise(F f, const Doubles& x, const Doubles& y, const char* xName, const char* yName)
{
    const Doubles* const in[2] = {&x, &y};
    const py::ssize_t ndim = std::max(x.ndim(), y.ndim());
    std::vector<py::ssize_t> shape(static_cast<std::size_t>(ndim), 1);
    for (const Doubles* a : in)
        for (py::ssize_t d = 0; d < a->ndim(); ++d) {
            const py::ssize_t extent = a->shape(d);
            py::ssize_t& common = shape[static_cast<std::size_t>(ndim - a->ndim() + d)];
            if (common == 1)
                common = extent;
            else if (extent != 1 && extent != common)
                throw py::value_error(std::string("the shapes do not broadcast together: ") + xName + " " +
                                      Shape(x) + ", " + yName + " " + Shape(y));
        }
    if (ndim == 0) return py::cast(f(*x.data(), *y.data()));

    // The inputs that are not single values may all be arrays of the common
    // shape, contiguous in one order (pybind11's and numpy's test: C order
    // first); then the output takes that order and the walk goes through the
    // elements in memory order.
    bool c = true, fortran = true;
    for (const Doubles* a : in) {
        if (a->size() == 1) continue;
        if (a->ndim() != ndim || !std::equal(shape.begin(), shape.end(), a->shape())) c = fortran = false;
        c = c && Contiguous(*a, false);
        fortran = fortran && Contiguous(*a, true);
    }
    py::array result = c || !fortran ? py::array(py::array_t<R>(shape))
                                     : py::array(py::array_t<R, py::array::f_style>(shape));
    const std::size_t n = static_cast<std::size_t>(result.size());
    if (n == 0) return std::move(result);
    R* const out = static_cast<R*>(result.mutable_data());

    // The walk: in memory order, each input's stride 8 (0 for a single
    // value); otherwise over the common shape in C order, each input's
    // strides aligned to its last axes (0 along its axes of extent 1 and
    // those it lacks).
    const bool linear = c || fortran;
    const std::vector<py::ssize_t> walk = linear ? std::vector<py::ssize_t>{static_cast<py::ssize_t>(n)} : shape;
    std::vector<Operand> operands;
    for (const Doubles* a : in) {
        Operand operand{reinterpret_cast<const char*>(a->data()), std::vector<py::ssize_t>(walk.size(), 0)};
        if (linear) {
            if (a->size() != 1) operand.strides[0] = sizeof(double);
        } else {
            for (py::ssize_t d = 0; d < a->ndim(); ++d)
                if (a->shape(d) != 1) operand.strides[static_cast<std::size_t>(ndim - a->ndim() + d)] = a->strides(d);
        }
        operands.push_back(std::move(operand));
    }

    constexpr std::size_t kBlock = 4096;
    constexpr std::size_t kHeld = 512; // fewer elements: no release of the lock
    SignalWatch signals;
    auto run = [&] {
        Cursor cursor(walk, operands, 0);
        for (std::size_t begin = 0; begin < n; begin += kBlock) {
            const std::size_t end = std::min(n, begin + kBlock);
            for (std::size_t i = begin; i < end; ++i, cursor.Next()) out[i] = f(cursor.Value(0), cursor.Value(1));
            if (n > kHeld && end < n && signals.Raised()) return;
        }
    };
    RunReleasedIf(n > kHeld, run);
    signals.Raise();
    return std::move(result);
}

// ---------------------------------------------------------------------------
// Values: Result, State and StatePoint pickle, copy and compare as their
// fields, all doubles. Equal means every field has the same bits (NaN equals
// NaN of the same bits, 0.0 differs from -0.0); the hash is that of the bits,
// so equal values hash alike. The state of a pickle is the bits as bytes,
// little-endian, which every protocol restores exactly.

constexpr std::size_t kResultFields = cogen::kInputs + 8 + cogen::kStates * 5;

std::array<double*, kResultFields> Fields(Result& r)
{
    std::array<double*, kResultFields> fields{&r.in.tur_t,  &r.in.tur_p,  &r.in.cdr_p,     &r.in.stx_t,
                                              &r.in.eta_hp, &r.in.eta_lp, &r.out.a,        &r.out.b,
                                              &r.out.cdr_tsat, &r.out.tur_tsat, &r.out.stx_p, &r.out.work_hp,
                                              &r.out.work_lp, &r.out.heat};
    std::size_t i = cogen::kInputs + 8;
    for (cogen::State& state : r.out.states)
        for (double* field : {&state.T, &state.p, &state.h, &state.s, &state.x}) fields[i++] = field;
    return fields;
}

std::array<double*, 5> Fields(State& s) { return {&s.T, &s.p, &s.h, &s.s, &s.x}; }

std::array<double*, 7> Fields(StatePoint& p) { return {&p.T, &p.P, &p.X, &p.V, &p.H, &p.S, &p.E}; }

template <class T>
auto Fields(const T& value)
{
    return Fields(const_cast<T&>(value)); // read only
}

// What a value holds besides its doubles, as bytes after them: a result's
// range (one byte); nothing for the others.
template <class T>
std::string Tail(const T&)
{
    return "";
}
std::string Tail(const Result& r) { return std::string(1, static_cast<char>(r.in.range)); }
template <class T>
void ReadTail(const std::string&, T&)
{
}
void ReadTail(const std::string& tail, Result& r)
{
    const int range = tail.size() == 1 ? tail[0] : -1;
    if (range != static_cast<int>(cogen::Range::kDefault) && range != static_cast<int>(cogen::Range::kIf97))
        throw py::value_error("the state of a Result ends in an unknown range");
    r.in.range = static_cast<cogen::Range>(range);
}

template <class T>
py::bytes Bits(const T& value)
{
    const auto fields = Fields(value);
    std::string bytes(fields.size() * 8, '\0');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, fields[i], sizeof bits);
        for (std::size_t j = 0; j < 8; ++j) bytes[i * 8 + j] = static_cast<char>((bits >> (8 * j)) & 0xff);
    }
    return py::bytes(bytes + Tail(value));
}

template <class T>
T FromBits(const py::bytes& state)
{
    const std::string bytes = state;
    T value{};
    const auto fields = Fields(value);
    if (bytes.size() != fields.size() * 8 + Tail(value).size())
        throw py::value_error("the state of a " + py::type::of<T>().attr("__name__").template cast<std::string>() +
                              " is " + std::to_string(fields.size() * 8 + Tail(value).size()) + " bytes, not " +
                              std::to_string(bytes.size()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::uint64_t bits = 0;
        for (std::size_t j = 0; j < 8; ++j)
            bits |= std::uint64_t{static_cast<unsigned char>(bytes[i * 8 + j])} << (8 * j);
        std::memcpy(fields[i], &bits, sizeof bits);
    }
    ReadTail(bytes.substr(fields.size() * 8), value);
    if constexpr (std::is_same_v<T, Result>) value.out.status = cogen::Status::kComputed;
    return value;
}

template <class T>
bool SameBits(const T& a, const T& b)
{
    const auto x = Fields(a), y = Fields(b);
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::memcmp(x[i], y[i], sizeof(double)) != 0) return false;
    return Tail(a) == Tail(b);
}

// Pickling (every protocol), copying, == and != (NotImplemented for other
// types) and hash.
template <class T>
void DefineValue(py::class_<T>& cls)
{
    cls.def(py::pickle([](const T& value) { return Bits(value); },
                       [](const py::bytes& state) { return FromBits<T>(state); }))
        .def("__reduce__",
             [](const py::object& self) {
                 return py::make_tuple(py::module_::import("copyreg").attr("__newobj__"),
                                       py::make_tuple(py::type::of(self)), Bits(self.cast<const T&>()));
             })
        .def("__copy__", [](const T& value) { return T(value); })
        .def("__deepcopy__", [](const T& value, const py::object&) { return T(value); }, py::arg("memo"))
        .def("__eq__", [](const T& a, const T& b) { return SameBits(a, b); }, py::is_operator())
        .def("__ne__", [](const T& a, const T& b) { return !SameBits(a, b); }, py::is_operator())
        .def("__hash__", [](const T& value) { return py::hash(Bits(value)); });
}

std::string Repr(double v) { return py::repr(py::float_(v)).cast<std::string>(); }

// A State as a sequence: its fields in the order of kStateFieldNames, as its
// attributes give them.
const char* const kStateFieldNames[kStateFields] = {"T", "p", "h", "s", "x"};

py::tuple StateTuple(const State& state) { return py::make_tuple(state.T, state.p, state.h, state.s, state.x); }

py::dict StateDict(const State& state)
{
    const py::tuple values = StateTuple(state);
    py::dict fields;
    for (std::size_t f = 0; f < kStateFields; ++f) fields[kStateFieldNames[f]] = values[f];
    return fields;
}

// Result.to_dict(): the attributes of the result, the states as dicts.
py::dict ResultDict(const Result& r)
{
    py::dict fields;
    fields["a"] = r.out.a;
    fields["b"] = r.out.b;
    fields["tur_t"] = r.in.tur_t;
    fields["tur_p"] = r.in.tur_p;
    fields["cdr_p"] = r.in.cdr_p;
    fields["stx_t"] = r.in.stx_t;
    fields["eta_hp"] = r.in.eta_hp;
    fields["eta_lp"] = r.in.eta_lp;
    fields["cdr_tsat"] = r.out.cdr_tsat;
    fields["tur_tsat"] = r.out.tur_tsat;
    fields["stx_p_pa"] = r.out.stx_p;
    fields["work_hp_J_kg"] = r.out.work_hp;
    fields["work_lp_J_kg"] = r.out.work_lp;
    fields["heat_J_kg"] = r.out.heat;
    fields["range"] = std::string(cogen::RangeName(r.in.range));
    py::dict states;
    for (int k = 0; k < cogen::kStates; ++k) states[cogen::kStateNames[k]] = StateDict(State(r.out.states[k]));
    fields["states"] = states;
    return fields;
}

// Result.to_frame(): the states as a pandas DataFrame, pandas imported on the
// first call.
py::object ResultFrame(const Result& r)
{
    py::module_ pandas;
    try {
        pandas = py::module_::import("pandas");
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ImportError)) throw;
        py::raise_from(e, PyExc_ImportError,
                       "Result.to_frame() needs pandas (Debian package python3-pandas, or pip install pandas)");
        throw py::error_already_set();
    }
    const char* const columns[kStateFields] = {"T_C", "p_bar", "h_J_kg", "s_J_kgK", "x"};
    std::array<std::array<double, cogen::kStates>, kStateFields> values;
    py::list names;
    for (int k = 0; k < cogen::kStates; ++k) {
        const State state(r.out.states[k]);
        const double fields[kStateFields] = {state.T, state.p, state.h, state.s, state.x};
        for (std::size_t f = 0; f < kStateFields; ++f) values[f][static_cast<std::size_t>(k)] = fields[f];
        names.append(cogen::kStateNames[k]);
    }
    py::dict data;
    for (std::size_t f = 0; f < kStateFields; ++f)
        data[columns[f]] = py::array_t<double>(cogen::kStates, values[f].data());
    return pandas.attr("DataFrame")(data, py::arg("index") = pandas.attr("Index")(names, py::arg("name") = "state"));
}

// ---------------------------------------------------------------------------
// The IF97 API for one state: plain Python numbers in, a cogen.h2o.Steam (or
// a float) out, built straight from the library's structs. No arrays are made
// for one number and no pybind11 dispatch runs (a METH_FASTCALL function of
// the C API), so that a call from Python costs little more than the
// library's work. The interpreter lock stays held, as it does for small
// arrays. cogen.h2o hands over the types to build once, at its import
// (_if97_types).

// The pairs of _if97: 0 (T, p), 1 (p, h), 2 (p, s), 3 (T, x), 4 (p, x),
// 5 psat(T), 6 Tsat(p).
constexpr long kPairs = 7;
constexpr Py_ssize_t kSteamNumbers = 10; // T, p, v, u, h, s, cp, cv, w, x
constexpr Py_ssize_t kSteamFields = kSteamNumbers + 3; // region, phase, status
constexpr int kPhases = static_cast<int>(if97::Phase::kTwoPhase) + 1;
constexpr int kStatuses = static_cast<int>(if97::Status::kBetweenPhases) + 1;

// The record cogen.h2o.Steam (a named tuple of kSteamFields) and the members
// of its enumerations cogen.h2o.Phase and cogen.h2o.Status, by the codes of
// IF97.h's enumerators. Owned references, kept for the life of the process.
struct SteamTypes {
    PyTypeObject* steam = nullptr;
    PyObject* phases = nullptr;
    PyObject* statuses = nullptr;
};
SteamTypes steamTypes;

// The value of cogen.h2o's members must be the library's names (IF97.h), the
// phase of no state "" (the library's "none").
void SetSteamTypes(const py::type& steam, const py::tuple& phases, const py::tuple& statuses)
{
    if (!PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(steam.ptr()), &PyTuple_Type) ||
        !py::hasattr(steam, "_fields") || py::len(steam.attr("_fields")) != static_cast<std::size_t>(kSteamFields))
        throw py::type_error("_if97_types: Steam must be a named tuple of 13 fields");
    if (phases.size() != kPhases || statuses.size() != kStatuses)
        throw py::value_error("_if97_types: one member per phase and per status of IF97.h");
    for (int k = 0; k < kPhases; ++k) {
        const std::string name = k == 0 ? "" : if97::Name(static_cast<if97::Phase>(k));
        if (!py::str(name).equal(phases[k]))
            throw py::value_error("_if97_types: phase " + std::to_string(k) + " is '" + name + "'");
    }
    for (int k = 0; k < kStatuses; ++k) {
        const std::string name = if97::Name(static_cast<if97::Status>(k));
        if (!py::str(name).equal(statuses[k]))
            throw py::value_error("_if97_types: status " + std::to_string(k) + " is '" + name + "'");
    }
    Py_XDECREF(reinterpret_cast<PyObject*>(steamTypes.steam));
    Py_XDECREF(steamTypes.phases);
    Py_XDECREF(steamTypes.statuses);
    steamTypes.steam = reinterpret_cast<PyTypeObject*>(steam.inc_ref().ptr());
    steamTypes.phases = phases.inc_ref().ptr();
    steamTypes.statuses = statuses.inc_ref().ptr();
}

// A Python float or int (bool included) as the double that numpy makes of it;
// false for anything else, and for an int beyond the doubles.
bool PlainNumber(PyObject* object, double& value)
{
    if (PyFloat_Check(object)) {
        value = PyFloat_AS_DOUBLE(object);
        return true;
    }
    if (!PyLong_Check(object)) return false;
    value = PyLong_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    return true;
}

// errors="raise" (coerce false) or "coerce" (true); false for anything else.
bool ErrorsArgument(PyObject* errors, bool& coerce)
{
    static PyObject* const raise = PyUnicode_InternFromString("raise");
    static PyObject* const coerced = PyUnicode_InternFromString("coerce");
    if (errors == raise || errors == coerced) {
        coerce = errors == coerced;
        return true;
    }
    if (!PyUnicode_Check(errors)) return false;
    coerce = PyUnicode_CompareWithASCIIString(errors, "coerce") == 0;
    return coerce || PyUnicode_CompareWithASCIIString(errors, "raise") == 0;
}

// A new Steam of the result, or nullptr with the Python error set.
PyObject* NewSteam(const if97::Result& r)
{
    PyTypeObject* const type = steamTypes.steam;
    // As tuple.__new__ makes an instance of a subclass: allocated with its
    // items, which are set once (tp_alloc zero-fills, so that a collection
    // meanwhile sees no item).
    PyObject* const steam = type->tp_alloc(type, kSteamFields);
    if (!steam) return nullptr;
    const if97::State& st = r.state;
    const double numbers[kSteamNumbers] = {st.T, st.p, st.v, st.u, st.h, st.s, st.cp, st.cv, st.w, st.x};
    for (Py_ssize_t k = 0; k < kSteamNumbers; ++k) {
        PyObject* const number = PyFloat_FromDouble(numbers[k]);
        if (!number) {
            Py_DECREF(steam);
            return nullptr;
        }
        PyTuple_SET_ITEM(steam, k, number);
    }
    PyObject* const region = PyLong_FromLong(static_cast<long>(st.region));
    if (!region) {
        Py_DECREF(steam);
        return nullptr;
    }
    PyTuple_SET_ITEM(steam, kSteamNumbers, region);
    PyObject* const phase = PyTuple_GET_ITEM(steamTypes.phases, static_cast<Py_ssize_t>(st.phase));
    PyObject* const status = PyTuple_GET_ITEM(steamTypes.statuses, static_cast<Py_ssize_t>(r.status));
    Py_INCREF(phase);
    Py_INCREF(status);
    PyTuple_SET_ITEM(steam, kSteamNumbers + 1, phase);
    PyTuple_SET_ITEM(steam, kSteamNumbers + 2, status);
    return steam;
}

// _if97_one(pair, a, b, errors, wrong): the state of pair 0 to 4 as a Steam,
// the value of pair 5 or 6 as a float, where a and b are Python floats or
// ints, errors is "raise" or "coerce" and wrong (the keywords the caller
// does not take) is empty; under "coerce" a state that IF97 does not give
// comes with NaN and its status. None for anything else (arrays, other
// numbers, a refusal to raise, wrong arguments): cogen.h2o then takes its
// general path, which raises what is to be raised, with its message.
PyObject* If97One(PyObject*, PyObject* const* args, Py_ssize_t nargs)
{
    if (nargs != 5 || !PyLong_Check(args[0])) {
        PyErr_SetString(PyExc_TypeError, "_if97_one(pair, a, b, errors, wrong)");
        return nullptr;
    }
    if (!steamTypes.steam) {
        PyErr_SetString(PyExc_RuntimeError, "_if97_one: cogen.h2o has not set its types (_if97_types)");
        return nullptr;
    }
    const long pair = PyLong_AsLong(args[0]);
    if (pair < 0 || pair >= kPairs) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "_if97_one: unknown pair");
        return nullptr;
    }
    double a, b;
    bool coerce;
    if (!PlainNumber(args[1], a) || !PlainNumber(args[2], b) || !ErrorsArgument(args[3], coerce) ||
        !PyDict_Check(args[4]) || PyDict_GET_SIZE(args[4]) != 0)
        Py_RETURN_NONE;
    try { // no C++ exception leaves a function of the C API
        if (pair >= 5) {
            const if97::Value v = pair == 5 ? if97::SaturationPressure(a) : if97::SaturationTemperature(a);
            if (!v && !coerce) Py_RETURN_NONE;
            return PyFloat_FromDouble(v.value);
        }
        const if97::Result r = pair == 0   ? if97::FromTP(a, b)
                               : pair == 1 ? if97::FromPH(a, b)
                               : pair == 2 ? if97::FromPS(a, b)
                               : pair == 3 ? if97::SaturatedFromT(a, b)
                                           : if97::SaturatedFromP(a, b);
        if (!r && !coerce) Py_RETURN_NONE;
        return NewSteam(r);
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
        return nullptr;
    }
}

// _if97_field(pair, quantity, a, b, errors): one field (0 T, 1 v, 2 u, 3 h,
// 4 s, 5 cp, 6 cv, 7 w, 8 x) of the state of pair 0 to 2 as a float, where
// a and b are Python floats or ints and errors is "raise" or "coerce"; under
// "coerce" a state that IF97 does not give comes as NaN. None for anything
// else (arrays, other numbers, a refusal to raise): cogen.h2o then takes
// the field of its general path's state, which raises what is to be raised.
PyObject* If97Field(PyObject*, PyObject* const* args, Py_ssize_t nargs)
{
    if (nargs != 5 || !PyLong_Check(args[0]) || !PyLong_Check(args[1])) {
        PyErr_SetString(PyExc_TypeError, "_if97_field(pair, quantity, a, b, errors)");
        return nullptr;
    }
    const long pair = PyLong_AsLong(args[0]), quantity = PyLong_AsLong(args[1]);
    if (pair < 0 || pair > 2 || quantity < 0 || quantity > 8) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "_if97_field: unknown pair or quantity");
        return nullptr;
    }
    double a, b;
    bool coerce;
    if (!PlainNumber(args[2], a) || !PlainNumber(args[3], b) || !ErrorsArgument(args[4], coerce)) Py_RETURN_NONE;
    const auto q = static_cast<if97::Quantity>(quantity);
    const if97::Value v = pair == 0   ? if97::PropertyTP(q, a, b)
                          : pair == 1 ? if97::PropertyPH(q, a, b)
                                      : if97::PropertyPS(q, a, b);
    if (!v && !coerce) Py_RETURN_NONE;
    return PyFloat_FromDouble(v.value);
}

PyMethodDef kScalarFunctions[] = {
    {"_if97_field", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&If97Field)), METH_FASTCALL,
     "_if97_field(pair, quantity, a, b, errors): one field of a state of the IF97 API, or None (cogen.h2o)."},
    {"_if97_one", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&If97One)), METH_FASTCALL,
     "_if97_one(pair, a, b, errors, wrong): one state or value of the IF97 API, or None (cogen.h2o)."},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

PYBIND11_MODULE(_core, m)
{
    m.doc() = "Compiled core of the cogen package: use the functions of cogen and cogen.h2o.";

    static py::exception<ModelFailure> modelError(m, "ModelError", PyExc_ValueError);
    modelError.attr("__module__") = "cogen";
    modelError.attr("__doc__") =
        "The model or the property library rejected the input or could not evaluate a state.\n\n"
        "A ValueError; str() of it is the model's message, as the cogen program prints\n"
        "it after 'error: '.";
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const ModelFailure& e) {
            PyErr_SetString(modelError.ptr(), e.what());
        }
    });

    // What the classes of values say of their comparison and pickling.
    const std::string value =
        "\n\nPickles and copies exactly; == holds where every field has the same bits (a NaN\n"
        "equals a NaN of the same bits, 0.0 differs from -0.0), and the hash agrees with ==.";

    auto state = py::class_<State>(
        m, "State",
        ("A state of a case: T (C), p (bar), h (J/kg), s (J/(kg K)), x (quality; NaN where not wet).\n\n"
         "A sequence of these five fields in this order, as a named tuple is: it unpacks, indexes and\n"
         "iterates, and has _fields and _asdict(). A list of states makes a pandas DataFrame with the\n"
         "columns T, p, h, s, x; Result.to_frame() makes one with the units in the column names." +
         value +
         "\n\n"
         "Examples\n"
         "--------\n"
         ">>> import cogen\n"
         ">>> T, p, h, s, x = cogen.calculate(400, 40, 0.1, 120).condenser\n"
         ">>> T, p, x\n"
         "(45.8075482070235, 0.1, 0.8645634018535268)\n"
         ">>> import pandas as pd\n"
         ">>> pd.DataFrame(list(cogen.calculate(400, 40, 0.1, 120).states.values())).columns.tolist()\n"
         "['T', 'p', 'h', 's', 'x']")
            .c_str());
    DefineValue(state);
    py::tuple fieldNames(kStateFields);
    for (std::size_t f = 0; f < kStateFields; ++f) fieldNames[f] = kStateFieldNames[f];
    state.attr("_fields") = fieldNames;
    state.def("__len__", [](const State&) { return kStateFields; })
        .def("__getitem__",
             [](const State& s, const py::object& index) { return StateTuple(s).attr("__getitem__")(index); })
        .def("__iter__", [](const State& s) { return py::iter(StateTuple(s)); })
        .def("index", [](const State& s, const py::args& args) { return StateTuple(s).attr("index")(*args); },
             "The position of the first field equal to the value (ValueError when none is).")
        .def("count", [](const State& s, const py::object& v) { return StateTuple(s).attr("count")(v); },
             "The number of fields equal to the value.")
        .def("_asdict", &StateDict,
             "The fields as a dict, as a named tuple's _asdict() gives them.\n\n"
             "Returns\n"
             "-------\n"
             "dict\n"
             "    T (C), p (bar), h (J/kg), s (J/(kg K)) and x (steam quality; NaN for\n"
             "    compressed water and superheated steam), in this order.\n\n"
             "Examples\n"
             "--------\n"
             ">>> import cogen\n"
             ">>> cogen.calculate(400, 40, 0.1, 120).extraction_liquid._asdict()\n"
             "{'T': 120.0, 'p': 1.9866539973930202, 'h': 503784.56710703357, 's': 1527.8150478467178, 'x': 0.0}");
    // A sequence for isinstance() and for pandas, which then takes _fields
    // as the columns of a list of states.
    py::module_::import("collections.abc").attr("Sequence").attr("register")(state);
    state.def_readonly("T", &State::T, "Temperature, C.")
        .def_readonly("p", &State::p, "Pressure, bar.")
        .def_readonly("h", &State::h, "Specific enthalpy, J/kg.")
        .def_readonly("s", &State::s, "Specific entropy, J/(kg K).")
        .def_readonly("x", &State::x,
                      "Steam quality (mass fraction of vapour, 0 to 1) of wet steam and saturated states; NaN "
                      "for compressed water and superheated steam (math.isnan(state.x)).")
        .def("__repr__", [](const State& s) {
            return "State(T=" + Repr(s.T) + ", p=" + Repr(s.p) + ", h=" + Repr(s.h) + ", s=" + Repr(s.s) +
                   ", x=" + Repr(s.x) + ")";
        });

    auto result = py::class_<Result>(
        m, "Result",
        ("The result of one case of cogen.calculate.\n\n"
         "a and b are ratios without unit; the inputs tur_t, stx_t and the saturation temperatures\n"
         "cdr_tsat, tur_tsat are in C, tur_p and cdr_p in bar, stx_p_pa in Pa; each state (State) has\n"
         "T (C), p (bar), h (J/kg), s (J/(kg K)) and x. to_frame() and to_dict() convert it." +
         value)
            .c_str());
    DefineValue(result);
    const auto input = [&result](const char* name, double cogen::Case::*member, const char* doc) {
        result.def_property_readonly(name, [member](const Result& r) { return r.in.*member; }, doc);
    };
    const auto output = [&result](const char* name, double cogen::Outcome::*member, const char* doc) {
        result.def_property_readonly(name, [member](const Result& r) { return r.out.*member; }, doc);
    };
    output("a", &cogen::Outcome::a, "Work lost per unit of heat delivered by the extracted steam.");
    output("b", &cogen::Outcome::b, "Heat delivered per unit of work of the whole expansion.");
    input("tur_t", &cogen::Case::tur_t, "Turbine inlet temperature, C (as given).");
    input("tur_p", &cogen::Case::tur_p, "Turbine inlet pressure, bar (as given).");
    input("cdr_p", &cogen::Case::cdr_p, "Condenser pressure, bar (as given).");
    input("stx_t", &cogen::Case::stx_t, "Extraction temperature, C (as given).");
    input("eta_hp", &cogen::Case::eta_hp, "Isentropic efficiency of the expansion to the extraction pressure.");
    input("eta_lp", &cogen::Case::eta_lp, "Isentropic efficiency of the expansion to the condenser pressure.");
    result.def_property_readonly(
        "range", [](const Result& r) { return std::string(cogen::RangeName(r.in.range)); },
        "The model's range: \"default\" or \"if97\" (the whole of IAPWS-IF97).");
    const struct {
        const char* name;
        double cogen::Outcome::*member;
        const char* doc;
    } derived[] = {
        {"cdr_tsat", &cogen::Outcome::cdr_tsat, "Saturation temperature at the condenser pressure, C."},
        {"tur_tsat", &cogen::Outcome::tur_tsat, "Saturation temperature at the turbine inlet pressure, C."},
        {"stx_p_pa", &cogen::Outcome::stx_p,
         "Extraction pressure, Pa: the saturation pressure at the extraction temperature, as the model computes it."},
        {"work_hp_J_kg", &cogen::Outcome::work_hp,
         "Specific work of the expansion to the extraction pressure, J/kg: h of the inlet less h of the "
         "extraction."},
        {"work_lp_J_kg", &cogen::Outcome::work_lp,
         "Specific work of the expansion to the condenser pressure, J/kg: h of the extraction less h of the "
         "condenser."},
        {"heat_J_kg", &cogen::Outcome::heat,
         "Heat delivered per kg of extracted steam, J/kg: h of the extraction less h of the saturated liquid "
         "at the extraction pressure."},
    };
    for (const auto& field : derived) output(field.name, field.member, field.doc);
    const char* const stateDocs[cogen::kStates] = {
        "Turbine inlet state.",
        "Isentropic end point of the expansion to the extraction pressure.",
        "State after the expansion to the extraction pressure.",
        "Isentropic end point of the expansion to the condenser pressure.",
        "State after the expansion to the condenser pressure.",
        "Saturated liquid at the extraction pressure.",
        "Saturated liquid at the condenser pressure.",
    };
    for (int k = 0; k < cogen::kStates; ++k)
        result.def_property_readonly(
            cogen::kStateNames[k], [k](const Result& r) { return State(r.out.states[k]); }, stateDocs[k]);
    result
        .def_property_readonly(
            "states",
            [](const Result& r) {
                py::dict states;
                for (int k = 0; k < cogen::kStates; ++k) states[cogen::kStateNames[k]] = State(r.out.states[k]);
                return states;
            },
            "The seven states by name, in the order of cogen.STATE_NAMES (a new dict on each access).")
        .def("to_frame", &ResultFrame,
             "The seven states as a pandas DataFrame, one row per state.\n\n"
             "Returns\n"
             "-------\n"
             "pandas.DataFrame\n"
             "    Index: the state names (cogen.STATE_NAMES), named \"state\". Columns, float64:\n"
             "    T_C (temperature, C), p_bar (pressure, bar), h_J_kg (specific enthalpy, J/kg),\n"
             "    s_J_kgK (specific entropy, J/(kg K)) and x (steam quality; NaN for compressed water\n"
             "    and superheated steam). The numbers are the states' own doubles.\n\n"
             "Raises\n"
             "------\n"
             "ImportError\n"
             "    pandas is not installed (Debian package python3-pandas).\n\n"
             "Examples\n"
             "--------\n"
             ">>> import cogen\n"
             ">>> frame = cogen.calculate(400, 40, 0.1, 120).to_frame()\n"
             ">>> frame.columns.tolist()\n"
             "['T_C', 'p_bar', 'h_J_kg', 's_J_kgK', 'x']\n"
             ">>> frame.index.tolist() == list(cogen.STATE_NAMES)\n"
             "True\n"
             ">>> float(frame.loc[\"extraction\", \"h_J_kg\"]), float(frame.loc[\"inlet\", \"x\"])\n"
             "(2643123.518113508, nan)")
        .def("to_dict", &ResultDict,
             "The result as a dict of plain Python values, for JSON or a table of many cases.\n\n"
             "Returns\n"
             "-------\n"
             "dict\n"
             "    The attributes a, b, tur_t (C), tur_p (bar), cdr_p (bar), stx_t (C), eta_hp, eta_lp,\n"
             "    cdr_tsat (C), tur_tsat (C) and stx_p_pa (Pa) as floats, in this order, then\n"
             "    \"states\": a dict of the seven states by name, each as State._asdict() gives it.\n\n"
             "Examples\n"
             "--------\n"
             ">>> import cogen\n"
             ">>> d = cogen.calculate(400, 40, 0.1, 120).to_dict()\n"
             ">>> d[\"a\"], d[\"stx_p_pa\"], d[\"states\"][\"inlet\"][\"x\"]\n"
             "(0.1791259083942604, 198665.39973930203, nan)")
        .def("__repr__", [](const Result& r) {
            return "Result(a=" + Repr(r.out.a) + ", b=" + Repr(r.out.b) + ", eta_hp=" + Repr(r.in.eta_hp) +
                   ", eta_lp=" + Repr(r.in.eta_lp) +
                   (r.in.range == cogen::Range::kDefault ? std::string() : ", range='" + std::string(cogen::RangeName(r.in.range)) + "'") +
                   ")";
        });

    py::tuple names(static_cast<std::size_t>(cogen::kStates)), labels(static_cast<std::size_t>(cogen::kStates));
    for (int k = 0; k < cogen::kStates; ++k) {
        names[k] = cogen::kStateNames[k];
        labels[k] = cogen::kStateLabels[k];
    }
    m.attr("STATE_NAMES") = names;
    m.attr("_STATE_LABELS") = labels;

    // Output files committed all or nothing, as cogen-sweep commits its own
    // (OutputFiles.h): names and messages as bytes, as the file system has
    // them.
    m.def("_output_target", [](const py::bytes& file) { return py::bytes(OutputTarget(file)); });
    m.def("_output_check", [](const py::bytes& file, const std::string& what) {
        std::string problem;
        Outputs::Check(file, what.c_str(), problem);
        return py::bytes(problem);
    });
    py::class_<PyOutputs>(m, "_Outputs")
        .def(py::init<>())
        .def("stage",
             [](PyOutputs& o, const py::bytes& data, const py::bytes& file, const std::string& what) {
                 std::string problem;
                 o.whats.push_back(what);
                 o.outputs.Stage(data, file, o.whats.back().c_str(), problem);
                 return py::bytes(problem);
             })
        .def("write_direct",
             [](PyOutputs& o) {
                 std::string problem;
                 o.outputs.WriteDirect(problem);
                 return py::bytes(problem);
             })
        .def("place",
             [](PyOutputs& o) {
                 std::string problem;
                 o.outputs.Place(problem);
                 return py::bytes(problem);
             })
        .def("put_back", [](PyOutputs& o) { return py::bytes(o.outputs.PutBack()); })
        .def("settle", [](PyOutputs& o) { o.outputs.Settle(); });

    // What the charts show, decided once in C++ (Chart.h).
    {
        namespace chart = cogen::chart;
        py::tuple qualities(chart::kQualityCount);
        for (int i = 0; i < chart::kQualityCount; ++i) qualities[i] = chart::kQualities[i];
        m.attr("_CHART_QUALITIES") = qualities;
        m.attr("_CHART_SATURATION_POINTS") = chart::kSaturationPoints;
        m.attr("_CHART_SATURATION_T_MIN") = chart::kSaturationTMin;
        m.attr("_CHART_SATURATION_T_MAX") = chart::kSaturationTMax;
        m.attr("_CHART_MAX_MARKED_POINTS") = chart::kMaxMarkedPoints;
        const auto array = [](const std::vector<double>& values) {
            py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
            std::copy(values.begin(), values.end(), out.mutable_data());
            return out;
        };
        // The saturation line: T (K), s', h', s'', h'' (J/(kg K), J/kg).
        m.def("_chart_saturation", [array]() {
            std::vector<double> columns[5];
            for (const chart::Saturated& r : chart::SaturationLine()) {
                const double row[5] = {r.T, r.liquid_s, r.liquid_h, r.vapour_s, r.vapour_h};
                for (int c = 0; c < 5; ++c) columns[c].push_back(row[c]);
            }
            return py::make_tuple(array(columns[0]), array(columns[1]), array(columns[2]), array(columns[3]),
                                  array(columns[4]));
        });
        // The wet steam of quality x along it: s, h (kJ/(kg K), kJ/kg).
        m.def("_chart_quality", [array](double x) {
            std::vector<double> s, h;
            for (const chart::Saturated& r : chart::SaturationLine()) {
                s.push_back(chart::Wet(r.liquid_s, r.vapour_s, x) / 1000);
                h.push_back(chart::Wet(r.liquid_h, r.vapour_h, x) / 1000);
            }
            return py::make_tuple(array(s), array(h));
        });
        // The frames: ((s from, s to), (h from, h to)) of the h-s diagram, then
        // the T-s diagram's s from, s to and highest temperature (C).
        m.def("_chart_frames", [](const Result& r) {
            const chart::Frames f = chart::FramesOf(r.in.tur_t, r.out);
            return py::make_tuple(py::make_tuple(f.hs_s_lo, f.hs_s_hi), py::make_tuple(f.hs_h_lo, f.hs_h_hi),
                                  f.ts_s_min, f.ts_s_max, f.ts_t_max);
        });
        // An isobar: T (K), x (NaN but at the saturated points), s, h (SI).
        m.def("_chart_isobar", [array](double p, double t_max, double s_max, double extra_t) {
            std::vector<double> columns[4];
            for (const chart::IsobarPoint& point : chart::Isobar(p, t_max, s_max, extra_t)) {
                const double row[4] = {point.T, point.x, point.s, point.h};
                for (int c = 0; c < 4; ++c) columns[c].push_back(row[c]);
            }
            return py::make_tuple(array(columns[0]), array(columns[1]), array(columns[2]), array(columns[3]));
        });
    }

    // The texts of the report and of the charts' titles, written once in C++.
    m.def("_report_text", [](const Result& r) { return cogen::ReportText(cogen::MakeReport(r.in, r.out)); });
    m.def("_input_text", &cogen::InputText);

    // The model's constants, defined once in C++.
    m.attr("DEFAULT_EFFICIENCY") = cogen::kDefaultEfficiency;
    m.attr("KELVIN") = cogen::kKelvinAtZeroCelsius;
    m.attr("PASCAL") = cogen::kPascalPerBar;
    m.attr("__version__") = cogen::Version();

    // The constants of IAPWS-IF97, defined once in IF97.h (cogen.h2o names
    // them).
    m.attr("_IF97_R") = if97::kR;
    m.attr("_IF97_TC") = if97::kTc;
    m.attr("_IF97_PC") = if97::kPc;
    m.attr("_IF97_RHOC") = if97::kRhoc;
    m.attr("_IF97_T_MIN") = if97::kTMin;
    m.attr("_IF97_T13") = if97::kT13;
    m.attr("_IF97_T25") = if97::kT25;
    m.attr("_IF97_T_MAX") = if97::kTMax;
    m.attr("_IF97_P_MAX") = if97::kPMax;
    m.attr("_IF97_P5_MAX") = if97::kP5Max;

    // One case, positional arguments only: the cheapest call (cogen.calculate
    // and cogen.limits name them).
    m.def("_calculate", &Calculate, py::arg("tur_t"), py::arg("tur_p"), py::arg("cdr_p"), py::arg("stx_t"),
          py::arg("eta_hp"), py::arg("eta_lp"), py::arg("range") = "default");
    m.def("_limits", &Limits, py::arg("tur_t"), py::arg("tur_p"), py::arg("cdr_p"), py::arg("range") = "default");
    m.def(
        "_calculate_many",
        [](const py::list& inputs, py::array a, py::array b, py::array ok, py::array error, int threads,
           const py::object& states, const std::string& range) {
            EvaluateMany(cogen::Mode::kCalculate, inputs, a, b, ok, error, threads, states, RangeOf(range));
        },
        py::arg("inputs"), py::arg("a"), py::arg("b"), py::arg("ok"), py::arg("error"), py::arg("threads"),
        py::arg("states") = py::none(), py::arg("range") = "default");
    m.attr("_STATE_ROWS") = kStateRows;
    m.def(
        "_limits_many",
        [](const py::list& inputs, py::array cdr_tsat, py::array tur_tsat, py::array ok, py::array error,
           int threads, const std::string& range) {
            EvaluateMany(cogen::Mode::kLimits, inputs, cdr_tsat, tur_tsat, ok, error, threads, py::none(),
                         RangeOf(range));
        },
        py::arg("inputs"), py::arg("cdr_tsat"), py::arg("tur_tsat"), py::arg("ok"), py::arg("error"),
        py::arg("threads"), py::arg("range") = "default");

    // The extraction temperatures of a sweep over the open range (lo, hi), C.
    m.def(
        "_sweep_temperatures",
        [](double lo, double hi, long n) {
            const std::vector<double> t = cogen::SweepTemperatures(lo, hi, n);
            return py::array_t<double>(static_cast<py::ssize_t>(t.size()), t.data());
        },
        py::arg("lo"), py::arg("hi"), py::arg("n"));

    // Property library.
    auto point =
        py::class_<StatePoint>(m, "StatePoint", ("A state point of water or steam, SI units." + value).c_str());
    DefineValue(point);
    point.def_readonly("T", &StatePoint::T, "Temperature, K.")
        .def_readonly("P", &StatePoint::P, "Pressure, Pa.")
        .def_readonly("X", &StatePoint::X,
                      "Steam fraction: 0 to 1 wet steam, -1.0 compressed water, 2.0 superheated steam.")
        .def_readonly("V", &StatePoint::V, "Specific volume, m3/kg.")
        .def_readonly("H", &StatePoint::H, "Specific enthalpy, J/kg.")
        .def_readonly("S", &StatePoint::S, "Specific entropy, J/(kg K).")
        .def_readonly("E", &StatePoint::E, "Specific exergy H - 298.15 K * S, J/kg.")
        .def("__repr__", [](const StatePoint& p) {
            return "StatePoint(T=" + Repr(p.T) + ", P=" + Repr(p.P) + ", X=" + Repr(p.X) + ", V=" + Repr(p.V) +
                   ", H=" + Repr(p.H) + ", S=" + Repr(p.S) + ", E=" + Repr(p.E) + ")";
        });
    m.def("_solve_point", &SolvePoint);

    // A command-line argument read exactly as cogen reads it (None when it
    // is not a number).
    m.def("_parse_number", [](const py::bytes& text) -> py::object {
        const std::string raw = text;
        double value = 0;
        if (!ParseNumber(raw.c_str(), raw.size(), value)) return py::none();
        return py::float_(value);
    });
    // What follows the "not a number" message of such an argument: a hint
    // when it would be a number with its commas read as full stops ("0,1"),
    // else nothing.
    m.def("_decimal_comma_hint", [](const py::bytes& text) -> std::string {
        const std::string raw = text;
        return IsDecimalCommaNumber(raw.c_str(), raw.size()) ? kDecimalCommaHint : "";
    });

    // Region 4 and the region selection, element by element over broadcast
    // arrays (plain floats for plain floats). The library objects hold no
    // state of their own.
    const auto region4 = [&m](const char* name, double (QuelmarH2OFluidRegion4::*property)(double, double) const,
                              const char* first, const char* second) {
        m.def(
            name,
            [property, first, second](const Doubles& a, const Doubles& b) {
                return ElementWise<double>(
                    [property](double u, double v) { return (QuelmarH2OFluidRegion4().*property)(u, v); }, a, b,
                    first, second);
            },
            py::arg(first), py::arg(second));
    };
    region4("P_TX", &QuelmarH2OFluidRegion4::P_TX, "T", "X");
    region4("T_PX", &QuelmarH2OFluidRegion4::T_PX, "P", "X");
    region4("V_TX", &QuelmarH2OFluidRegion4::V_TX, "T", "X");
    region4("H_TX", &QuelmarH2OFluidRegion4::H_TX, "T", "X");
    region4("S_TX", &QuelmarH2OFluidRegion4::S_TX, "T", "X");
    region4("V_PX", &QuelmarH2OFluidRegion4::V_PX, "P", "X");
    region4("H_PX", &QuelmarH2OFluidRegion4::H_PX, "P", "X");
    region4("S_PX", &QuelmarH2OFluidRegion4::S_PX, "P", "X");
    const auto region = [&m](const char* name, int (QuelmarH2OFluidRegionIndex::*index)(double, double) const,
                             const char* first) {
        m.def(
            name,
            [index, first](const Doubles& a, const Doubles& b) {
                return ElementWise<int>(
                    [index](double u, double v) { return (QuelmarH2OFluidRegionIndex().*index)(u, v); }, a, b,
                    first, "P");
            },
            py::arg(first), py::arg("P"));
    };
    // The IF97 API over flat float64 arrays of one length (broadcast by
    // cogen.h2o): pair 0 (T, p), 1 (p, h), 2 (p, s), 3 (T, x), 4 (p, x),
    // 5 psat(T), 6 Tsat(p). Into values (n, 10): T, p, v, u, h, s, cp, cv, w,
    // x (5 and 6: the value in column 0, the rest NaN); into codes (n, 3):
    // region (0 none, 1 to 5), phase and status (the enumerators' order of
    // IF97.h). Large arrays with the interpreter lock released, stopping
    // between blocks on a signal.
    m.def(
        "_if97",
        [](int pair, const py::array_t<double, py::array::c_style>& a, const py::array_t<double, py::array::c_style>& b,
           py::array_t<double, py::array::c_style> values, py::array_t<std::int32_t, py::array::c_style> codes) {
            const std::size_t n = static_cast<std::size_t>(a.size());
            if (pair < 0 || pair > 6 || static_cast<std::size_t>(b.size()) != n ||
                static_cast<std::size_t>(values.size()) != 10 * n || static_cast<std::size_t>(codes.size()) != 3 * n)
                throw py::value_error("_if97: arrays of mismatched sizes or an unknown pair");
            const double* x = a.data();
            const double* y = b.data();
            double* out = values.mutable_data();
            std::int32_t* code = codes.mutable_data();
            auto one = [&](std::size_t i) {
                double* o = out + 10 * i;
                std::int32_t* c = code + 3 * i;
                if (pair >= 5) {
                    const if97::Value v = pair == 5 ? if97::SaturationPressure(x[i]) : if97::SaturationTemperature(x[i]);
                    o[0] = v.value;
                    for (int k = 1; k < 10; ++k) o[k] = std::numeric_limits<double>::quiet_NaN();
                    c[0] = c[1] = 0;
                    c[2] = static_cast<std::int32_t>(v.status);
                    return;
                }
                const if97::Result r = pair == 0   ? if97::FromTP(x[i], y[i])
                                       : pair == 1 ? if97::FromPH(x[i], y[i])
                                       : pair == 2 ? if97::FromPS(x[i], y[i])
                                       : pair == 3 ? if97::SaturatedFromT(x[i], y[i])
                                                   : if97::SaturatedFromP(x[i], y[i]);
                const if97::State& st = r.state;
                const double fields[10] = {st.T, st.p, st.v, st.u, st.h, st.s, st.cp, st.cv, st.w, st.x};
                std::copy(fields, fields + 10, o);
                c[0] = static_cast<std::int32_t>(st.region);
                c[1] = static_cast<std::int32_t>(st.phase);
                c[2] = static_cast<std::int32_t>(r.status);
            };
            constexpr std::size_t kBlock = 1024;
            constexpr std::size_t kHeld = 64; // fewer elements: no release of the lock
            SignalWatch signals;
            auto run = [&] {
                for (std::size_t begin = 0; begin < n; begin += kBlock) {
                    const std::size_t end = std::min(n, begin + kBlock);
                    for (std::size_t i = begin; i < end; ++i) one(i);
                    if (n > kHeld && end < n && signals.Raised()) return;
                }
            };
            RunReleasedIf(n > kHeld, run);
            signals.Raise();
        },
        py::arg("pair"), py::arg("a"), py::arg("b"), py::arg("values"), py::arg("codes"));

    // The IF97 API for one state, without arrays (If97One).
    m.def("_if97_types", &SetSteamTypes, py::arg("steam"), py::arg("phases"), py::arg("statuses"));
    if (PyModule_AddFunctions(m.ptr(), kScalarFunctions) != 0) throw py::error_already_set();

    region("R_TP", &QuelmarH2OFluidRegionIndex::R_TP, "T");
    region("R_HP", &QuelmarH2OFluidRegionIndex::R_HP, "H");
    region("R_SP", &QuelmarH2OFluidRegionIndex::R_SP, "S");
}
