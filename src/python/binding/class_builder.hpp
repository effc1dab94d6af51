#pragma once

#include <Python.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "python/binding/class_spec.hpp"
#include "python/binding/entries.hpp"
#include "python/binding/guard.hpp"
#include "python/binding/instance.hpp"
#include "python/binding/invoke.hpp"
#include "python/binding/panic.hpp"
#include "python/binding/python_types.hpp"
#include "python/binding/signature.hpp"

namespace velk::python {

// The comparison a rich-comparison slot is asked for.
enum class CompareOp {
  less = Py_LT,
  less_equal = Py_LE,
  equal = Py_EQ,
  not_equal = Py_NE,
  greater = Py_GT,
  greater_equal = Py_GE
};

inline Ref not_implemented() { return Ref::borrow(Py_NotImplemented); }

// Slot and property entries of class T.
template <class T>
struct ClassSlots {
  template <auto Get>
  static PyObject* get(PyObject* self, void* /*closure*/) noexcept {
    return guarded_call([&] {
      SharedBorrow<T> instance(self);
      return convert_result([&]() -> decltype(auto) { return std::invoke(Get, std::as_const(instance.value())); });
    });
  }

  template <auto Get>
  static PyObject* get_object(PyObject* self, void* /*closure*/) noexcept {
    return guarded_call([&] { return Get(self); });
  }

  // `closure` is the property's name (see make_tables), which a refused
  // value names: "argument '<name>': ...".
  template <auto Set>
  static int set(PyObject* self, PyObject* value, void* closure) noexcept {
    using Params = typename MethodTraits<decltype(Set)>::Params;
    return guarded_status([&] { set_value<Set>(self, value, static_cast<const char*>(closure), Params{}); });
  }

  template <auto Fn>
  static Py_ssize_t length(PyObject* self) noexcept {
    return guarded_size([&]() -> Py_ssize_t {
      SharedBorrow<T> instance(self);
      const auto size = std::invoke(Fn, std::as_const(instance.value()));
      if (std::cmp_greater(size, std::numeric_limits<Py_ssize_t>::max())) {
        throw PythonError::with_message(PyExc_OverflowError, "the length does not fit in a signed size");
      }
      return static_cast<Py_ssize_t>(size);
    });
  }

  template <LiteralText Key, auto Fn>
  static PyObject* subscript(PyObject* self, PyObject* key) noexcept {
    using Params = typename MethodTraits<decltype(Fn)>::Params;
    return guarded_call([&] { return get_item<Key, Fn>(self, key, Params{}); });
  }

  template <auto Fn>
  static PyObject* compare(PyObject* self, PyObject* other, int op) noexcept {
    return guarded_call([&]() -> Ref {
      if (op < Py_LT || op > Py_GE || !PyObject_TypeCheck(other, type_object<T>())) return not_implemented();
      SharedBorrow<T> left(self);
      SharedBorrow<T> right(other);
      const std::optional<bool> result =
          std::invoke(Fn, std::as_const(left.value()), std::as_const(right.value()), static_cast<CompareOp>(op));
      return result ? to_python(*result) : not_implemented();
    });
  }

  template <auto Fn>
  static PyObject* compare_with_any(PyObject* self, PyObject* other, int op) noexcept {
    return guarded_call([&]() -> Ref {
      if (op < Py_LT || op > Py_GE) return not_implemented();
      SharedBorrow<T> left(self);
      const std::optional<bool> result =
          std::invoke(Fn, std::as_const(left.value()), other, static_cast<CompareOp>(op));
      return result ? to_python(*result) : not_implemented();
    });
  }

  template <auto Fn>
  static PyObject* integer(PyObject* self) noexcept {
    return guarded_call([&] {
      SharedBorrow<T> instance(self);
      return to_python(std::invoke(Fn, std::as_const(instance.value())));
    });
  }

  template <auto Fn>
  static PyObject* repr(PyObject* self) noexcept {
    return guarded_call([&] {
      SharedBorrow<T> instance(self);
      return to_python(std::invoke(Fn, std::as_const(instance.value())));
    });
  }

  template <auto Make>
  static Ref class_attribute(PyTypeObject* type) {
    if constexpr (std::is_invocable_v<decltype(Make), PyTypeObject*>) {
      return Make(type);
    } else if constexpr (std::is_same_v<std::remove_cvref_t<decltype(Make())>, T>) {
      return allocate_instance<T>(type, Make());
    } else {
      return to_python(Make());
    }
  }

 private:
  template <auto Set, class P>
  static void set_value(PyObject* self, PyObject* value, const char* name, TypeList<P>) {
    if (value == nullptr) throw_attribute_error("property has no deleter");
    ExclusiveBorrow<T> instance(self);
    typename Argument<P>::Holder holder = extract_argument<P>(value, name);
    std::invoke(Set, instance.value(), Argument<P>::pass(holder));
  }

  template <LiteralText Key, auto Fn, class P>
  static Ref get_item(PyObject* self, PyObject* key, TypeList<P>) {
    SharedBorrow<T> instance(self);
    typename Argument<P>::Holder holder = extract_argument<P>(key, Key.view());
    return convert_result([&]() -> decltype(auto) {
      return std::invoke(Fn, std::as_const(instance.value()), Argument<P>::pass(holder));
    });
  }
};

// Which members of a record get no generated property, by wire name.
struct RecordPropertyOptions {
  std::vector<std::string_view> leave_out;
};

// Which wire fields of a record get generated properties: all of them, or
// the record's own members alone (none of a flattened record or union).
enum class RecordFields { all, own };

// The properties generated from the declaration of the record that Access
// reaches in a T (python/records/record_class.hpp defines it; a class with
// record properties includes that header).
template <class T, auto Access>
struct RecordProperties;

// The Access of a class whose native value is the record itself.
inline constexpr std::nullptr_t kSelf = nullptr;
// Other Access values: a data member of T holding the record
// (&Shipment::record), or a function giving it (const R& (*)(const T&)).

// Describes the Python class of native type T, one line per member:
//
//   ClassBuilder<Counter>("Counter", "velk.example", "Counts things.")
//       .constructor<"__new__(start=0, *, step=1)", &make_counter>()
//       .method<"add(amount=None)", &Counter::add>("Adds to the count.")
//       .getter<&Counter::value>("value", "The count.")
//       .build();
//
// Text signatures are written without $self; the docstrings get it added.
// Defaults are Python literals; a parameter left out receives its literal
// converted to the parameter's type (a non-optional type is fine), and a
// literal that does not convert stops the compilation. A record-backed class
// adds its getters with one call, `.record_properties<&Shipment::record>()`.
template <class T>
class ClassBuilder {
 public:
  ClassBuilder(std::string name, std::string module, std::string description) : description_(std::move(description)) {
    spec_.name = std::move(name);
    spec_.module = std::move(module);
    spec_.native_class = native_class_key<T>();
    spec_.basic_size = sizeof(Instance<T>);
    spec_.dealloc = &instance_dealloc<T>;
  }

  template <LiteralText Text, auto Make>
  ClassBuilder& constructor() {
    spec_.constructor = &ConstructorEntry<T, kSignatureOf<Text>, Make>::call;
    spec_.constructor_types = &ConstructorEntry<T, kSignatureOf<Text>, Make>::types;
    constructor_signature_ = text_signature(kSignatureOf<Text>, spec_.name, Receiver::none);
    return *this;
  }

  template <LiteralText Text, auto Fn>
  ClassBuilder& method(std::string_view description) {
    spec_.methods.push_back(instance_method<T, Text, Fn>(description));
    return *this;
  }

  template <LiteralText Text, auto Fn>
  ClassBuilder& static_method(std::string_view description) {
    using Entry = EntryPoints<kSignatureOf<Text>, FunctionBody<T, kSignatureOf<Text>, Fn>>;
    spec_.methods.push_back(Entry::entry(description, Receiver::none, METH_STATIC));
    return *this;
  }

  // A class method; the native function takes no class argument.
  template <LiteralText Text, auto Fn>
  ClassBuilder& class_method(std::string_view description) {
    using Entry = EntryPoints<kSignatureOf<Text>, FunctionBody<T, kSignatureOf<Text>, Fn>>;
    spec_.methods.push_back(Entry::entry(description, Receiver::type, METH_CLASS));
    return *this;
  }

  // A getter or property named like a generated record property replaces
  // it, whichever is declared first. Its Python type is Get's result type;
  // where that leaves it open (a Ref), `Type` writes it:
  // `.getter<&agent_prompt, "velk.prompt.Prompt">("prompt", "...")`.
  template <auto Get, LiteralText Type = "">
  ClassBuilder& getter(std::string name, std::string doc = {}) {
    PropertyEntry entry{std::move(name), std::move(doc), &ClassSlots<T>::template get<Get>};
    entry.type = &property_type<T, Get, Type>;
    add_property(std::move(entry));
    return *this;
  }

  // A read-only property given the instance's own Python object
  // (Get(PyObject* self) -> Ref), for a value that hands the object on to
  // Python code; no borrow of the native value is taken. `Type` writes its
  // Python type.
  template <auto Get, LiteralText Type = "">
  ClassBuilder& object_getter(std::string name, std::string doc = {}) {
    PropertyEntry entry{std::move(name), std::move(doc), &ClassSlots<T>::template get_object<Get>};
    entry.type = &written_type<Type>;
    add_property(std::move(entry));
    return *this;
  }

  template <auto Get, auto Set, LiteralText Type = "">
  ClassBuilder& property(std::string name, std::string doc = {}) {
    PropertyEntry entry{std::move(name), std::move(doc), &ClassSlots<T>::template get<Get>,
                        &ClassSlots<T>::template set<Set>};
    entry.type = &property_type<T, Get, Type>;
    add_property(std::move(entry));
    return *this;
  }

  // A read-only property per member of a record's declaration, named like
  // its wire field and giving the Python value its codec writes (None when
  // an optional member is absent). Access is the data member of T holding
  // the record (&Shipment::record), a function giving it from a T, or kSelf
  // when T is the record.
  template <auto Access = kSelf>
  ClassBuilder& record_properties(RecordPropertyOptions options = {}) {
    return add_record_properties<Access>(RecordFields::all, options);
  }

  // The same for the record's own members alone: the members of its
  // flattened records and unions get no property.
  template <auto Access = kSelf>
  ClassBuilder& own_record_properties(RecordPropertyOptions options = {}) {
    return add_record_properties<Access>(RecordFields::own, options);
  }

  // Sets the docstring of a property added before, generated or not; a name
  // no property has is an internal fault.
  ClassBuilder& property_doc(std::string_view name, std::string doc) {
    for (PropertyEntry& known : spec_.properties) {
      if (known.name != name) continue;
      known.doc = std::move(doc);
      return *this;
    }
    throw Panic("the class `" + spec_.name + "` has no property `" + std::string(name) + "` to document");
  }

  // Derives the class from the native class of B. T adds no member to B, so
  // an instance of the class is an instance of B's class with the same
  // layout, and B's methods and borrows work on it.
  template <class B>
  ClassBuilder& base() {
    static_assert(std::is_base_of_v<B, T> && sizeof(T) == sizeof(B) && alignof(T) == alignof(B),
                  "a native base class is a base of T that T adds nothing to");
    spec_.base = [] { return type_object<B>(); };
    return *this;
  }

  // Sets `__init__`: Fn(PyObject* self, PyObject* args, PyObject* kwargs)
  // returning 0, or -1 with an exception set.
  template <initproc Fn>
  ClassBuilder& initializer() {
    spec_.slots.push_back({Py_tp_init, reinterpret_cast<void*>(Fn)});
    return *this;
  }

  // Python code may not derive classes from it.
  ClassBuilder& not_subclassable() {
    spec_.subclassable = false;
    return *this;
  }

  // Make() gives the attribute's value (a T becomes an instance of the
  // class); Make(PyTypeObject*) gives the attribute's object, made with the
  // new type (the one object of a value the class hands out elsewhere too).
  template <auto Make>
  ClassBuilder& class_attribute(std::string name) {
    spec_.class_attributes.push_back({std::move(name), &ClassSlots<T>::template class_attribute<Make>});
    return *this;
  }

  template <auto Fn>
  ClassBuilder& len() {
    spec_.slots.push_back({Py_mp_length, reinterpret_cast<void*>(&ClassSlots<T>::template length<Fn>)});
    return *this;
  }

  // `Key` names the key in argument errors ("argument '<key>': ..."). The
  // key's and the item's Python types are Fn's, or `Type` writes the item's
  // where Fn's result leaves it open.
  template <LiteralText Key, auto Fn, LiteralText Type = "">
  ClassBuilder& subscript() {
    spec_.slots.push_back({Py_mp_subscript, reinterpret_cast<void*>(&ClassSlots<T>::template subscript<Key, Fn>)});
    spec_.slot_types.push_back({"__getitem__", &subscript_types<Fn, Type>});
    return *this;
  }

  // Fn(const T&, const T& other, CompareOp) -> std::optional<bool>; empty
  // (and any `other` that is not a T) gives NotImplemented.
  template <auto Fn>
  ClassBuilder& compare() {
    spec_.slots.push_back({Py_tp_richcompare, reinterpret_cast<void*>(&ClassSlots<T>::template compare<Fn>)});
    return *this;
  }

  // Fn(const T&, PyObject* other, CompareOp) -> std::optional<bool>, for an
  // `other` of any class; empty gives NotImplemented.
  template <auto Fn>
  ClassBuilder& compare_with_any() {
    spec_.slots.push_back({Py_tp_richcompare, reinterpret_cast<void*>(&ClassSlots<T>::template compare_with_any<Fn>)});
    return *this;
  }

  // int(); Fn(const T&) gives the integer.
  template <auto Fn>
  ClassBuilder& integer() {
    spec_.slots.push_back({Py_nb_int, reinterpret_cast<void*>(&ClassSlots<T>::template integer<Fn>)});
    return *this;
  }

  template <auto Fn>
  ClassBuilder& repr() {
    spec_.slots.push_back({Py_tp_repr, reinterpret_cast<void*>(&ClassSlots<T>::template repr<Fn>)});
    return *this;
  }

  // str(); Fn(const T&) gives the text, as for repr.
  template <auto Fn>
  ClassBuilder& str() {
    spec_.slots.push_back({Py_tp_str, reinterpret_cast<void*>(&ClassSlots<T>::template repr<Fn>)});
    return *this;
  }

  // Calling an instance: `.call<"__call__(kwargs)", &invoke>()`, where the
  // native function takes the instance first, as a method does.
  template <LiteralText Text, auto Fn>
  ClassBuilder& call() {
    static_assert(kSignatureOf<Text>.function == "__call__", "a call's text signature is written __call__(...)");
    using Entry = EntryPoints<kSignatureOf<Text>, MethodBody<T, kSignatureOf<Text>, Fn>>;
    spec_.slots.push_back({Py_tp_call, reinterpret_cast<void*>(&Entry::tuple_and_dict)});
    return *this;
  }

  ClassSpec build() {
    if constexpr (requires(const T& value, visitproc visit, void* arg) { value.traverse(visit, arg); }) {
      static_assert(
          requires(T & value) { value.clear(); }, "a class that traverses must also clear");
      spec_.traverse = &instance_traverse<T>;
      spec_.clear = &instance_clear<T>;
    }
    spec_.doc = constructor_signature_.empty() ? description_ : docstring(constructor_signature_, description_);
    return std::move(spec_);
  }

 private:
  template <auto Access>
  ClassBuilder& add_record_properties(RecordFields fields, const RecordPropertyOptions& options) {
    for (PropertyEntry& entry : RecordProperties<T, Access>::entries(spec_.name, fields, options)) {
      add_property(std::move(entry));
    }
    return *this;
  }

  void add_property(PropertyEntry entry) {
    for (PropertyEntry& known : spec_.properties) {
      if (known.name != entry.name) continue;
      if (known.from_record && !entry.from_record) {
        known = std::move(entry);
        return;
      }
      if (!known.from_record && entry.from_record) return;
      throw Panic("the property `" + spec_.name + "." + entry.name + "` is defined twice");
    }
    spec_.properties.push_back(std::move(entry));
  }

  ClassSpec spec_;
  std::string description_;
  std::string constructor_signature_;
};

}  // namespace velk::python
