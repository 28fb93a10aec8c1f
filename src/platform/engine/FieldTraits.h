#pragma once
// How each kind of field travels between C++ values and JSON: scene files, the automation
// driver and the registry's operation arguments all go through these traits.
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace platform {

using json = nlohmann::json;

class GameObject;
class Component;
struct ObjectDesc;

// A bad value for a field; the loader adds file, object path and field name.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A template (prefab) asset: an object tree description that instantiate() builds.
struct Prefab {
  std::string name;
  // Copies of a Prefab share one read-only description. Without one the Prefab is empty and tests
  // false.
  std::shared_ptr<const ObjectDesc> desc;
  explicit operator bool() const { return static_cast<bool>(desc); }
  // Compares the identity of the description, not the name or content: two separately loaded
  // descriptions differ even if they are alike.
  bool operator==(const Prefab& o) const { return desc == o.desc; }
};

// Resolves what a field value can name besides plain data.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Called once every object of the tree exists; null when the path names nothing... which
  // the loader reports as a dangling reference before assigning.
  virtual void deferReference(const std::string& path,
                              std::function<bool(GameObject*)> assign) = 0;
  virtual Prefab prefab(const std::string& name) = 0;
};

// A context for values that may not hold references (operation arguments).
class PlainContext final : public LoadContext {
 public:
  // Throwing here turns a path given as an operation argument into an ordinary field error. A null
  // reference does not get this far, because its reader handles null first.
  void deferReference(const std::string&, std::function<bool(GameObject*)>) override {
    throw FieldError("references are not allowed here");
  }
  Prefab prefab(const std::string&) override { throw FieldError("templates are not allowed here"); }
};

// Enumerations name their values once: template<> struct EnumNames<MyEnum> { static
// constexpr std::array<std::pair<const char*, int>, N> values{{...}}; };
template <class E>
struct EnumNames;

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
// A type counts as a record by having a member named describeRecord. The name must not be
// overloaded, or taking its address is ambiguous and the type no longer matches.
template <class T>
concept Record = requires { &T::describeRecord; };
// An enumeration without an EnumNames specialisation fails this test, so using it as a field is a
// compile error.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

std::string typeNameOf(const json& j);
json floatJson(float f);
float toFloat(const json& j);
int toInt(const json& j);
bool toBool(const json& j);
Vec3 toVec3(const json& j);
Color toColor(const json& j);
}  // namespace detail

template <class T, class = void>
struct FieldTraits;

// What a number field means, beyond what its type can hold: a damage is never negative, a
// field of view lies between 1 and 179 degrees. A field described with a range refuses any
// other value wherever it comes from (scene files, templates, the driver's `set`), and a float
// is finite whatever its range.
struct Range {
  double lo;
  double hi;
};

namespace detail {
template <class T>
concept Ranged = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
template <class T> struct IsRangedList : std::false_type {};
template <class T> struct IsRangedList<std::vector<T>> : std::bool_constant<Ranged<T>> {};
std::string outOfRange(double value, const Range& r, bool whole);
template <class V>
void checkRange(const V& v, const Range& r) {
  if constexpr (Ranged<V>) {
    const double d = static_cast<double>(v);
    if (!(d >= r.lo && d <= r.hi)) throw FieldError(outOfRange(d, r, std::is_integral_v<V>));
  } else if constexpr (IsRangedList<V>::value) {
    for (size_t i = 0; i < v.size(); ++i) {
      try {
        checkRange(v[i], r);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  } else {
    static_assert(Ranged<V>, "a range belongs to a number field or a list of numbers");
  }
}
// Reads `j` into `out` through the field's traits; with a range, a value outside it leaves
// `out` as it was and throws.
template <class V>
void readField(const json& j, V& out, LoadContext& ctx, const std::optional<Range>& range) {
  if constexpr (Ranged<V> || IsRangedList<V>::value) {
    if (range) {
      V value{};
      FieldTraits<V>::read(j, value, ctx);
      checkRange(value, *range);
      out = std::move(value);
      return;
    }
  }
  FieldTraits<V>::read(j, out, ctx);
}
}  // namespace detail

#define PLATFORM_SCALAR_TRAITS(T, KIND, READ, WRITE)                         \
  template <>                                                                \
  struct FieldTraits<T> {                                                    \
    static constexpr const char* kind = KIND;                                \
    static void read(const json& j, T& out, LoadContext&) { out = READ(j); } \
    static json write(const T& v) { return WRITE(v); }                       \
  };

PLATFORM_SCALAR_TRAITS(bool, "bool", detail::toBool, json)
PLATFORM_SCALAR_TRAITS(int, "int", detail::toInt, json)
PLATFORM_SCALAR_TRAITS(float, "float", detail::toFloat, detail::floatJson)
PLATFORM_SCALAR_TRAITS(Vec3, "vector3", detail::toVec3,
                       [](const Vec3& v) {
                         // The commas between the components must stay inside the parentheses of
                         // json::array, as braces alone would not stop the preprocessor from
                         // splitting the macro's arguments there.
                         return json::array({detail::floatJson(v.x), detail::floatJson(v.y),
                                             detail::floatJson(v.z)});
                       })
PLATFORM_SCALAR_TRAITS(Color, "color", detail::toColor,
                       [](const Color& c) {
                         return json::array({detail::floatJson(c.r), detail::floatJson(c.g),
                                             detail::floatJson(c.b), detail::floatJson(c.a)});
                       })
#undef PLATFORM_SCALAR_TRAITS

template <>
struct FieldTraits<double> {
  static constexpr const char* kind = "float";
  // Goes through the float reader, so a double field is held to the range and precision of a
  // float.
  static void read(const json& j, double& out, LoadContext&) { out = detail::toFloat(j); }
  static json write(const double& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
  static constexpr const char* kind = "string";
  static void read(const json& j, std::string& out, LoadContext&) {
    // Numbers and booleans are not turned into text: 5 is refused where "5" is accepted.
    if (!j.is_string()) throw FieldError("expected a string, got " + detail::typeNameOf(j));
    out = j.get<std::string>();
  }
  static json write(const std::string& v) { return v; }
};

template <>
struct FieldTraits<Vec2> {
  static constexpr const char* kind = "vector2";
  static void read(const json& j, Vec2& out, LoadContext&) {
    if (!j.is_array() || j.size() != 2) throw FieldError("expected [x, y]");
    out = {detail::toFloat(j[0]), detail::toFloat(j[1])};
  }
  static json write(const Vec2& v) {
    return json::array({detail::floatJson(v.x), detail::floatJson(v.y)});
  }
};

// Rotations are written as Euler degrees.
template <>
struct FieldTraits<Quat> {
  static constexpr const char* kind = "rotation";
  // The angles may be a list or an "x,y,z" string, since toVec3() takes both. Writing converts
  // back from the quaternion, so the angles may differ from those read while meaning the same
  // rotation.
  static void read(const json& j, Quat& out, LoadContext&) { out = math::euler(detail::toVec3(j)); }
  static json write(const Quat& q) { return FieldTraits<Vec3>::write(math::eulerAngles(q)); }
};

template <detail::NamedEnum E>
struct FieldTraits<E> {
  static constexpr const char* kind = "enum";
  static void read(const json& j, E& out, LoadContext&) {
    // An integer must be one of the listed values, so the cast cannot produce an unnamed one. With
    // {"Low", 0} and {"High", 2}, both "High" and 2 give 2, and 1 is refused.
    if (j.is_number_integer()) {
      for (auto& [name, value] : EnumNames<E>::values)
        if (value == j.get<int64_t>()) {
          out = static_cast<E>(value);
          return;
        }
      throw FieldError("no enum value " + j.dump());
    }
    if (!j.is_string()) throw FieldError("expected an enum name, got " + detail::typeNameOf(j));
    const std::string s = j.get<std::string>();
    for (auto& [name, value] : EnumNames<E>::values)
      if (s == name) {
        out = static_cast<E>(value);
        return;
      }
    // Collects the valid names for the message, so that a misspelt name in a scene file can be
    // corrected from the error alone.
    std::string all;
    for (auto& [name, value] : EnumNames<E>::values) all += (all.empty() ? "" : ", ") + std::string(name);
    throw FieldError("unknown enum value \"" + s + "\" (one of " + all + ")");
  }
  static json write(const E& v) {
    for (auto& [name, value] : EnumNames<E>::values)
      if (value == static_cast<int>(v)) return name;
    // A value set in code may have no name; it is written as its integer, which read() would
    // refuse.
    return static_cast<int>(v);
  }
};

std::string referencePath(const GameObject* object);

template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr const char* kind = "reference";
  static void read(const json& j, Ref<T>& out, LoadContext& ctx) {
    // Null clears the reference at once, without waiting for the object tree to be complete.
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object path, got " + detail::typeNameOf(j));
    // The target may not exist yet, so the assignment is handed to the context. The callback holds
    // the address of the field, which must therefore not move or die before the context has run
    // it.
    ctx.deferReference(j.get<std::string>(), [&out](GameObject* o) {
      if constexpr (std::is_same_v<T, GameObject>) {
        out = o;
        return o != nullptr;
      } else {
        // Returning false covers two cases: the path led to no object, or the object has no
        // component of type T. Either way the field ends up null.
        T* c = o ? o->getComponent<T>() : nullptr;
        out = c;
        return c != nullptr;
      }
    });
  }
  static json write(const Ref<T>& r) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return r ? json(referencePath(r.get())) : json();
    } else {
      // A component is written as the path of its object. The component's type is not stored,
      // because read() finds it again from T.
      return r ? json(referencePath(&r->gameObject())) : json();
    }
  }
};

template <>
struct FieldTraits<Prefab> {
  static constexpr const char* kind = "template";
  static void read(const json& j, Prefab& out, LoadContext& ctx) {
    if (j.is_null()) {
      out = {};
      return;
    }
    if (!j.is_string()) throw FieldError("expected a template name, got " + detail::typeNameOf(j));
    // The context turns the name into a template and may throw, as PlainContext does; the field is
    // then unchanged.
    out = ctx.prefab(j.get<std::string>());
  }
  // Just the name is written, not the object tree, so reading it back needs a context that knows
  // the template.
  static json write(const Prefab& p) { return p ? json(p.name) : json(); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static constexpr const char* kind = "list";
  static void read(const json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list, got " + detail::typeNameOf(j));
    // Sized before any element is read: deferred references point into the elements.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldTraits<T>::read(j[i], out[i], ctx);
      } catch (const FieldError& e) {
        // Errors gain a prefix at each level on the way out: a bad number in the third entry of a
        // list field named sizes reads "sizes: [2]: expected a number, ...". Entries before the
        // bad one have already been read by then.
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static json write(const std::vector<T>& v) {
    json a = json::array();
    for (const T& e : v) a.push_back(FieldTraits<T>::write(e));
    return a;
  }
};

// Records (plain data such as a level description) list their fields in a static
// describeRecord(RecordFields<R>&).
template <class R>
class RecordFields {
 public:
  struct Field {
    std::string name;
    std::function<void(R&, const json&, LoadContext&)> read;
    std::function<json(const R&)> write;
    std::optional<Range> range;
  };
  template <class V>
  RecordFields& field(std::string name, V R::*member, std::optional<Range> range = std::nullopt) {
    fields.push_back({std::move(name),
                      [member, range](R& r, const json& j, LoadContext& c) {
                        detail::readField(j, r.*member, c, range);
                      },
                      [member](const R& r) { return FieldTraits<V>::write(r.*member); }, range});
    return *this;
  }
  std::vector<Field> fields;

  // The list is built on first use, once per record type, and shared from then on. describeRecord
  // must not call get() for its own type, since that would re-enter the initialisation of the
  // static.
  static const RecordFields& get() {
    static const RecordFields instance = [] {
      RecordFields f;
      R::describeRecord(f);
      return f;
    }();
    return instance;
  }
};

template <detail::Record R>
struct FieldTraits<R> {
  static constexpr const char* kind = "record";
  // Driven by the keys present in the JSON, so a field that is left out keeps the value it had,
  // normally the record's default. An unknown key is an error, which catches misspelt names. On
  // failure, fields read earlier keep their new values.
  static void read(const json& j, R& out, LoadContext& ctx) {
    if (!j.is_object()) throw FieldError("expected a record, got " + detail::typeNameOf(j));
    const auto& fields = RecordFields<R>::get().fields;
    for (auto it = j.begin(); it != j.end(); ++it) {
      auto f = std::find_if(fields.begin(), fields.end(), [&](auto& x) { return x.name == it.key(); });
      if (f == fields.end()) throw FieldError("unknown field \"" + it.key() + "\"");
      try {
        f->read(out, it.value(), ctx);
      } catch (const FieldError& e) {
        throw FieldError(it.key() + ": " + e.what());
      }
    }
  }
  static json write(const R& r) {
    json o = json::object();
    // Writes every described field, including those still at their defaults.
    for (const auto& f : RecordFields<R>::get().fields) o[f.name] = f.write(r);
    return o;
  }
};

// A reference to a record held elsewhere (the catalogue level being played): shown as the
// record, or null when it refers to nothing; scenes and scripts cannot point it anywhere.
template <detail::Record R>
struct FieldTraits<const R*> {
  static constexpr const char* kind = "record reference";
  // Refuses every value, null included, so input cannot even clear the pointer.
  static void read(const json&, const R*&, LoadContext&) { throw FieldError("this field is set by the game only"); }
  static json write(const R* r) { return r ? FieldTraits<R>::write(*r) : json(); }
};

// A record that may be absent (one fetched at run time): null until it is there.
template <detail::Record R>
struct FieldTraits<std::optional<R>> {
  static constexpr const char* kind = "optional record";
  static void read(const json& j, std::optional<R>& out, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    // Reading into a fresh record means that fields left out get their defaults, not values from
    // an earlier record, and that a failed read leaves the old content in place.
    R record{};
    FieldTraits<R>::read(j, record, ctx);
    out = std::move(record);
  }
  static json write(const std::optional<R>& r) { return r ? FieldTraits<R>::write(*r) : json(); }
};

}  // namespace platform
