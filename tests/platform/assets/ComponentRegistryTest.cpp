/*
 * Tests how JSON values turn into component fields, at two levels. The lower level feeds parsed
 * text straight to FieldReader, with an empty set of objects for references to be looked up in,
 * and checks which values are refused and what the accepted ones become. The upper level registers
 * a component by name, adds it to a game object through the record the registry returns, and sets
 * its fields through that record. It then registers the same name again to see what becomes of a
 * record pointer taken earlier.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/EngineFixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// The one-byte underlying type sets the range the table below relies on: 2 is Sleepy, while 256
// has to be refused because it does not fit in a byte.
enum class Mood : uint8_t { Calm, Happy, Sleepy };

// Holds two plain values and one reference, so the test sees both answers of isReference.
class RegistryTestGauge : public Component {
 public:
  int32_t level = 0;
  Mood mood = Mood::Calm;
  Handle<GameObject> needle;
};

// Gives the reader of each type one plain signature, so that readers of different types can sit in
// one table as function pointers. The value read is dropped; the result and the error text are
// what count.
template <class V>
bool ReadAs(const json& value, std::string& error) {
  V scratch{};
  return FieldReader<V>::Read(value, field_detail::NoObjects(), scratch, error);
}

// Returns the value read from the text. A refused value is a non-fatal failure, so the caller's
// comparison still runs on whatever is in out. The text must be valid JSON, because parse throws
// otherwise: a string value needs its own quotes inside the literal.
template <class V>
V ReadOk(const char* text) {
  V out{};
  std::string error;
  EXPECT_TRUE(FieldReader<V>::Read(json::parse(text), field_detail::NoObjects(), out, error)) << text << ": " << error;
  return out;
}

struct ReadCase {
  const char* type;
  bool (*read)(const json&, std::string&);
  const char* text;
  bool fits;
};

// Many rows sit on either side of a limit. 2147483647 is the largest int32_t and the next number
// up must fail; 18446744073709551615 has all 64 bits set and would turn into -1 if it were simply
// cut to 32 bits. 4.0 fits an integer because it has no fraction, and 1e39 is a valid double but
// beyond the largest float, about 3.4e38.
const ReadCase kReadCases[] = {
    {"bool", &ReadAs<bool>, "false", true},
    {"bool", &ReadAs<bool>, "1", false},
    {"int32", &ReadAs<int32_t>, "-2147483648", true},
    {"int32", &ReadAs<int32_t>, "2147483647", true},
    {"int32", &ReadAs<int32_t>, "2147483648", false},
    {"int32", &ReadAs<int32_t>, "18446744073709551615", false},
    {"int32", &ReadAs<int32_t>, "4.0", true},
    {"int32", &ReadAs<int32_t>, "4.5", false},
    {"int32", &ReadAs<int32_t>, "\"4\"", false},
    {"uint8", &ReadAs<uint8_t>, "255", true},
    {"uint8", &ReadAs<uint8_t>, "256", false},
    {"uint8", &ReadAs<uint8_t>, "-1", false},
    {"float", &ReadAs<float>, "-2.5", true},
    {"float", &ReadAs<float>, "1e39", false},
    {"float", &ReadAs<float>, "\"2\"", false},
    {"double", &ReadAs<double>, "1e300", true},
    {"double", &ReadAs<double>, "null", false},
    {"string", &ReadAs<std::string>, "\"\"", true},
    {"string", &ReadAs<std::string>, "3", false},
    {"vec2", &ReadAs<glm::vec2>, "[1, 2]", true},
    {"vec3", &ReadAs<glm::vec3>, "[1, 2]", false},
    {"vec3", &ReadAs<glm::vec3>, "[1, 2, 3, 4]", false},
    {"vec4", &ReadAs<glm::vec4>, "[1, 2, 3, \"4\"]", false},
    {"colour", &ReadAs<Color>, "[1, 0.5, 0]", true},
    {"colour", &ReadAs<Color>, "[1, 0, 0, 1.5]", false},
    {"colour", &ReadAs<Color>, "[1, 0]", false},
    {"colour", &ReadAs<Color>, "\"FF8000\"", true},
    {"colour", &ReadAs<Color>, "\"FF80\"", false},
    {"colour", &ReadAs<Color>, "\"GG0000\"", false},
    {"curve", &ReadAs<AnimationCurve>, R"({"keys": []})", true},
    {"curve", &ReadAs<AnimationCurve>, R"({"keys": [{"time": 0}]})", false},
    {"curve", &ReadAs<AnimationCurve>, R"({"keys": [{"time": 0, "value": 1, "slope": 2}]})", false},
    {"curve", &ReadAs<AnimationCurve>, R"({"keys": [], "loop": true})", false},
    {"curve", &ReadAs<AnimationCurve>, "[]", false},
    {"strings", &ReadAs<std::vector<std::string>>, R"(["a", "b"])", true},
    {"strings", &ReadAs<std::vector<std::string>>, R"(["a", 1])", false},
    {"floats", &ReadAs<std::vector<float>>, "[1, 2.5]", true},
    {"floats", &ReadAs<std::vector<float>>, "[1, true]", false},
    {"enum", &ReadAs<Mood>, "2", true},
    {"enum", &ReadAs<Mood>, "256", false},
    {"enum", &ReadAs<Mood>, "\"Happy\"", false},
    {"object", &ReadAs<Handle<GameObject>>, "null", true},
    {"object", &ReadAs<Handle<GameObject>>, "\"Body\"", false},  // nothing to find it in
    {"object", &ReadAs<Handle<GameObject>>, "3", false},
};

TEST(ComponentRegistryFieldTest, ReadsOnlyValuesThatFitTheType) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(std::string(c.type) + " from " + c.text);
    std::string error;
    EXPECT_EQ(c.read(json::parse(c.text), error), c.fits) << error;
    // A refusal must leave a reason and a success must leave none. The string is new for each row,
    // so a reason from an earlier row cannot count here.
    EXPECT_EQ(error.empty(), c.fits);
  }
}

TEST(ComponentRegistryFieldTest, ValuesArriveExactly) {
  EXPECT_EQ(ReadOk<int32_t>("4.0"), 4);
  EXPECT_EQ(ReadOk<Mood>("2"), Mood::Sleepy);
  EXPECT_EQ(ReadOk<glm::vec3>("[1, -2, 3.5]"), glm::vec3(1.0f, -2.0f, 3.5f));
  // Each pair of hex digits is one byte: FF is 255, 80 is 128 and 00 is 0.
  EXPECT_EQ(ReadOk<Color>("\"FF8000\""), Color::FromBytes(255, 128, 0));
  // A leading # and lower-case digits are accepted too, and a fourth pair sets alpha, here 80 for
  // 128.
  EXPECT_EQ(ReadOk<Color>("\"#ff800080\""), Color::FromBytes(255, 128, 0, 128));
  EXPECT_EQ(ReadOk<Color>("[0.25, 0.5, 0.75]"), Color(0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_EQ(ReadOk<std::vector<std::string>>(R"(["a", "b"])"), (std::vector<std::string>{"a", "b"}));

  // The keys are given out of order on purpose: the one at time 1 comes first in the text and must
  // end up at index 1.
  const AnimationCurve curve = ReadOk<AnimationCurve>(
      R"({"keys": [{"time": 1, "value": 2, "inTangent": 3, "outTangent": 4}, {"time": 0, "value": 0}]})");
  ASSERT_EQ(curve.keys().size(), 2u);
  EXPECT_EQ(curve.keys()[0].time, 0.0f);  // sorted by time
  EXPECT_EQ(curve.keys()[1].value, 2.0f);
  EXPECT_EQ(curve.keys()[1].inTangent, 3.0f);
  EXPECT_EQ(curve.keys()[1].outTangent, 4.0f);
}

class ComponentRegistryTest : public engine_test::EngineFixture {};

TEST_F(ComponentRegistryTest, RegisteredFieldsSetTheirMembers) {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.Register<RegistryTestGauge>("RegistryTestGauge")
      .Field("level", &RegistryTestGauge::level)
      .Field("mood", &RegistryTestGauge::mood)
      .Field("needle", &RegistryTestGauge::needle);
  const ComponentType* type = registry.Find("RegistryTestGauge");
  ASSERT_NE(type, nullptr);
  // This name and "levels" below are one character longer than a registered one, so a lookup that
  // compared just the beginning would be caught.
  EXPECT_EQ(registry.Find("RegistryTestGauge2"), nullptr);
  EXPECT_THAT(registry.Names(), ::testing::Contains("RegistryTestGauge"));
  EXPECT_EQ(type->FindField("levels"), nullptr);
  EXPECT_FALSE(type->FindField("level")->isReference);
  EXPECT_TRUE(type->FindField("needle")->isReference);

  GameObject* go = GameObject::Create("gauge");
  // add hands back the base type; the cast shows that the component made is of the class
  // registered under this name.
  auto* gauge = dynamic_cast<RegistryTestGauge*>(type->add(*go));
  ASSERT_NE(gauge, nullptr);
  std::string error;
  EXPECT_TRUE(type->FindField("level")->set(*gauge, json(7), field_detail::NoObjects(), error)) << error;
  EXPECT_TRUE(type->FindField("mood")->set(*gauge, json(1), field_detail::NoObjects(), error)) << error;
  EXPECT_EQ(gauge->level, 7);
  EXPECT_EQ(gauge->mood, Mood::Happy);

  // The parse-time check: values are read for real, references only for their form.
  EXPECT_FALSE(type->FindField("level")->check(json("7"), error));
  // No object has this path, yet the check passes, because a reference can be looked up only once
  // the tree exists. A number is refused since it cannot be a path.
  EXPECT_TRUE(type->FindField("needle")->check(json("Not/Built/Yet"), error));
  EXPECT_FALSE(type->FindField("needle")->check(json(3), error));

  // Registering again replaces the fields but keeps the record parsed files point at.
  registry.Register<RegistryTestGauge>("RegistryTestGauge").Field("level", &RegistryTestGauge::level);
  // type was taken before the second registration. The lookup must return the same address, and
  // reading through the old pointer must show the new list: one field, with "mood" gone.
  EXPECT_EQ(registry.Find("RegistryTestGauge"), type);
  EXPECT_EQ(type->fields.size(), 1u);
  EXPECT_EQ(type->FindField("mood"), nullptr);
}

}  // namespace
