/*
 * Checks tables built from JSON text: the field lists their records declare, how rows are read,
 * which errors bad text raises, and how loaded tables are cached. The field lists are checked at
 * compile time, and the tests mostly construct a table straight from a string, so a bad text shows
 * up as an exception from the constructor. An absent field keeps its default, while a field of the
 * wrong type is refused. The last test alone opens a store and loads tables through routines. The
 * localization test has to set the language before it builds a table, because the table keeps the
 * language it was built with.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "content/LocalSpriteTable.h"
#include "content/LocalizationTable.h"
#include "content/ResourceStation.h"
#include "content/RewardTable.h"
#include "content/TableBase.h"
#include "content/ValueTable.h"
#include "content/data/ContentFixture.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/storage/PreferenceStore.h"

namespace game {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TableTest : public content_test::ContentFixture {};

// The slips a record's Fields can make; TableBase and TableLayout refuse to compile each.
struct GoodFields {
  std::string A;
  float B = 0.0f;
  // The control case: two names, two members, each used once, so both checks must accept it.
  static constexpr auto Fields = std::make_tuple(TableField{"A", &GoodFields::A}, TableField{"B", &GoodFields::B});
};
// The members are each listed once and just the name repeats, so the name check alone can refuse
// this.
struct NameTwice {
  std::string A;
  float B = 0.0f;
  static constexpr auto Fields = std::make_tuple(TableField{"A", &NameTwice::A}, TableField{"A", &NameTwice::B});
};
// A is bound under two names and B is not bound at all. The names are in order, so this must be
// caught by comparing members.
struct MemberTwice {
  std::string A;
  std::string B;
  static constexpr auto Fields = std::make_tuple(TableField{"A", &MemberTwice::A}, TableField{"B", &MemberTwice::A});
};
// B has no entry. What is listed is distinct, so the coverage check is the one that must notice.
struct MemberLeftOut {
  std::string A;
  float B = 0.0f;
  static constexpr auto Fields = std::make_tuple(TableField{"A", &MemberLeftOut::A});
};
// A single field cannot repeat a name, so a refusal here comes from the empty name itself.
struct NameEmpty {
  std::string A;
  static constexpr auto Fields = std::make_tuple(TableField{"", &NameEmpty::A});
};
// Evaluated by the compiler, so a check that stops working breaks the build before a test can run.
static_assert(table_fields::NamesDistinctAndSet<GoodFields>() && table_fields::CoversEveryMember<GoodFields>());
static_assert(!table_fields::NamesDistinctAndSet<NameTwice>() && table_fields::CoversEveryMember<NameTwice>());
// Two entries for two members still do not count as coverage, so comparing the number of entries
// with the number of members would not be enough.
static_assert(!table_fields::MembersDistinct<MemberTwice>() && !table_fields::CoversEveryMember<MemberTwice>());
static_assert(table_fields::MembersDistinct<MemberLeftOut>() && !table_fields::CoversEveryMember<MemberLeftOut>());
static_assert(!table_fields::NamesDistinctAndSet<NameEmpty>());

// A plain TEST, as layouts are read from the record types and need no engine, log or asset folder.
TEST(TableFieldsTest, ALayoutListsTheFieldsInTheRecordsOrderWithTheirKinds) {
  EXPECT_THAT(TableLayout<RewardData>(), ElementsAre(TableFieldInfo{"Distance", TableFieldKind::Float},
                                                     TableFieldInfo{"RewardID", TableFieldKind::String},
                                                     TableFieldInfo{"Type", TableFieldKind::Byte}));
  // Generic, so that it takes the layout of either language record, and it drops the kinds to
  // compare order alone.
  const auto names = [](const auto& layout) {
    std::vector<std::string_view> out;
    for (const TableFieldInfo& field : layout) out.push_back(field.Name);
    return out;
  };
  // The two language records keep their different orders.
  EXPECT_THAT(names(TableLayout<LocalizationData>()), ElementsAre("EN", "ZH_TW", "ZH_CH", "JA"));
  EXPECT_THAT(names(TableLayout<LocalSpriteData>()), ElementsAre("EN", "JA", "ZH_TW", "ZH_CH"));
  // The index starts at 0, so 3 is the fourth field, after the three float ones.
  EXPECT_EQ(TableLayout<ValueData>()[3], (TableFieldInfo{"Max_Jump", TableFieldKind::Int}));
}

// A full row sets each member from the member of its own name: the records below are
// built in declaration order, so a Fields entry pairing a name with the wrong member fails.
TEST_F(TableTest, EveryFieldOfEveryRecordIsReadIntoItsOwnMember) {
  // Three different texts, so two swapped members would change the result.
  EXPECT_EQ(DogTable(R"({"D": {"LocalName": "n", "Asset": "a", "ItemAsset": "i"}})").Data("D"),
            (DogData{"n", "a", "i"}));
  EXPECT_EQ(ItemTable(R"({"I": {"LocalName": "n", "Asset": "a", "Type": 2, "TotalReward": 1, "FoodEffect": 2,
                                "GlideEffect": 3, "JumpEffect": 4, "PerfectRage": 5, "FlySpeed": 6}})")
                .Data("I"),
            (ItemData{"n", "a", 2, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}));
  EXPECT_EQ(RewardTable(R"({"1": {"Distance": 7, "RewardID": "r", "Type": 1}})").Data("1"), (RewardData{7.0f, "r", 1}));
  EXPECT_EQ(ValueTable(R"({"Common": {"BaseJump": 1, "BaseJetpack": 2, "BaseOffline": 3, "Max_Jump": 4,
                                      "Max_Jetpack": 5, "Max_Offline": 6, "OfflineMin_Minute": 7,
                                      "OfflineMax_Minute": 8}})")
                .Data("Common"),
            (ValueData{1.0f, 2.0f, 3.0f, 4, 5, 6, 7, 8}));
  EXPECT_EQ(LocalSpriteTable(R"({"S": {"EN": "en", "JA": "ja", "ZH_TW": "tw", "ZH_CH": "ch"}})").Data("S"),
            (LocalSpriteData{"en", "ja", "tw", "ch"}));
  // Builds the base part alone, since the raw fields are the subject here and not the language
  // that the full table picks up. The text lists JA second, yet the expected record has it last:
  // values are matched by name, not by position.
  EXPECT_EQ(LocalizationTable::TableBase(R"({"T": {"EN": "en", "JA": "ja", "ZH_TW": "tw", "ZH_CH": "ch"}})").Data("T"),
            (LocalizationData{"en", "tw", "ch", "ja"}));
  EXPECT_THAT(Errors(), ElementsAre());
}

// Gives loads of different tables one signature, so that plain function pointers to them fit in
// one array. The typed pointer is converted to the base pointer on return, and an exception from
// the load passes through the await to the caller.
template <class T>
engine::Task<std::shared_ptr<ITableBase>> LoadAsBase() {
  engine::Task<std::shared_ptr<T>> load = ResourceStation::LoadJson<T>();
  co_return co_await load;
}

// The ids are deliberately out of order, so 3, 1, 2 shows that rows are not sorted. Row 3 carries
// an unknown field, which is skipped; row 1 has no Type and row 2 no Distance, and both read as 0.
TEST_F(TableTest, RowsKeepTheFileOrderAndFieldsAreReadByName) {
  const RewardTable rewards(R"({
    "3": {"Distance": 300, "RewardID": "Hat", "Type": 1, "Comment": "ignored"},
    "1": {"Distance": 100.5, "RewardID": "Corgi"},
    "2": {"RewardID": "Pug", "Type": 0}
  })");
  EXPECT_EQ(rewards.Count(), 3);
  const std::vector<std::string>& ids = rewards.GetListID();
  EXPECT_THAT(ids, ElementsAre("3", "1", "2"));
  // Built once: a caller walking the list may ask for it again.
  std::vector<std::string> walked;
  for (const std::string& id : ids) {
    walked.push_back(id);
    // Compares addresses, not contents: if the list were rebuilt on a second call, the loop around
    // this line could be walking a vector that had changed under it.
    EXPECT_EQ(&rewards.GetListID(), &ids);
  }
  EXPECT_EQ(walked, ids);

  EXPECT_EQ(rewards.Data("3"), (RewardData{300.0f, "Hat", 1}));
  EXPECT_EQ(rewards.Type("1"), 0);  // no Type: a dog
  EXPECT_FLOAT_EQ(rewards.Distance("1"), 100.5f);
  EXPECT_EQ(rewards.Distance("2"), 0.0f);
  // Missing rows through the accessors: empty values, no log line.
  EXPECT_EQ(rewards.RewardID("9"), "");
  EXPECT_EQ(rewards.Type("9"), 0);
  EXPECT_THAT(Errors(), ElementsAre());
}

// The two ways to read a missing row differ. The Asset accessor gives an empty text in silence,
// while Data returns a default record and logs one line.
TEST_F(TableTest, MissingIdThroughDataLogsAndGivesAnEmptyRecord) {
  ExpectErrors();
  const DogTable dogs(R"({"Default": {"LocalName": "Dog_Default", "Asset": "1001_shiba", "ItemAsset": "_s"}})");
  EXPECT_EQ(dogs.Asset(DogTable::DefaultDog), "1001_shiba");
  EXPECT_EQ(dogs.Asset("Nope"), "");
  // Checked before Data is called, so the line found afterwards can be put down to Data alone.
  EXPECT_THAT(Errors(), ElementsAre());
  EXPECT_EQ(dogs.Data("Nope"), DogData{});
  EXPECT_THAT(Errors(), ElementsAre("Not ContainsKey : Nope"));
}

// A message goes from the outside in: file, then row, then field, as far as the reader got. The
// Type cases sit just outside a byte, at 256 and -1. A null is refused as well, unlike an absent
// Type, which reads as 0. For the text that is cut off, just the file name is compared.
TEST_F(TableTest, AMalformedTextIsRefusedWithTheFileRowAndField) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {R"({"1": {"Distance": 5,)", "RewardTable.json: "},
      {R"([{"Distance": 5}])", "RewardTable.json: expected an object of rows"},
      {R"({"1": 5})", "RewardTable.json: row 1: expected an object"},
      {R"({"1": {"RewardID": 7}})", "RewardTable.json: row 1: field RewardID: expected a string"},
      {R"({"1": {"Distance": "far"}})", "RewardTable.json: row 1: field Distance: expected a number"},
      {R"({"1": {"Type": 256}})", "RewardTable.json: row 1: field Type: expected an integer from 0 to 255"},
      {R"({"1": {"Type": -1}})", "RewardTable.json: row 1: field Type: expected an integer from 0 to 255"},
      {R"({"1": {"Type": null}})", "RewardTable.json: row 1: field Type: expected an integer from 0 to 255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // A try block is used because the message is compared too, which EXPECT_THROW would not do.
    // Reaching the line after the constructor means that bad text was accepted.
    try {
      RewardTable table(c.Text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.Message));
    }
  }
  // Integers must be whole and fit 32 bits.
  for (const char* text : {R"({"Common": {"Max_Jump": 1.5}})", R"({"Common": {"Max_Jump": 2147483648}})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ValueTable{text}, std::runtime_error);
  }
}

// These accessors take no id because they read the row named Common. Negative integers are
// accepted here, unlike in the byte field Type.
TEST_F(TableTest, ValueTableReadsTheCommonRow) {
  const ValueTable values(R"({"Common": {"OfflineMin_Minute": 3, "OfflineMax_Minute": 120, "BaseJump": 1.5,
                                         "Max_Offline": -2}})");
  EXPECT_EQ(values.OfflineMin_Minute(), 3);
  EXPECT_EQ(values.OfflineMax_Minute(), 120);
  EXPECT_FLOAT_EQ(values.BaseJump(), 1.5f);
  EXPECT_EQ(values.Max_Offline(), -2);
  // Without a Common row this ends in an exception, where the accessors of the reward and dog
  // tables give an empty value for a missing row.
  EXPECT_THROW((void)ValueTable(R"({"Other": {}})").OfflineMin_Minute(), std::out_of_range);
}

// The text picks the column of the stored language and turns each [r] into a line break, so
// "ja[r][r]" ends in two of them. The rich font name is the plain one between "Fonts & Materials/"
// and " SDF", the form that LoadRichFont takes apart again.
TEST_F(TableTest, LocalizationFollowsTheStoredLanguage) {
  // Opened before the first SetNowLanguage and closed at the end, so the language is kept in
  // memory and does not carry over to other tests.
  engine::PlayerPrefs::OpenInMemory();
  const char* text = R"({"Hello": {"EN": "Hi[r]there", "ZH_TW": "tw[r]", "ZH_CH": "ch", "JA": "ja[r][r]"}})";
  const struct {
    eLanguage Language;
    const char* Text;
    const char* Font;
    const char* RichFont;
  } cases[] = {
      {eLanguage::EN, "Hi\nthere", "Baloo-Regular", "Fonts & Materials/Baloo-Regular SDF"},
      {eLanguage::ZH_TW, "tw\n", "GenJyuuGothic-P-Bold", "Fonts & Materials/GenJyuuGothic-P-Bold SDF"},
      {eLanguage::ZH_CH, "ch", "FZHei", "Fonts & Materials/FZHei SDF"},
      {eLanguage::JA, "ja\n\n", "GenJyuuGothic-P-Bold", "Fonts & Materials/GenJyuuGothic-P-Bold SDF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Font);
    // Has to come before the table is built; the switch back to EN after it would otherwise decide
    // what all four cases read.
    PlayerPrefsSystem::SetNowLanguage(c.Language);
    const LocalizationTable table(text);
    PlayerPrefsSystem::SetNowLanguage(eLanguage::EN);  // fixed when the table was built
    EXPECT_EQ(table.language, c.Language);
    EXPECT_EQ(table.LocalizationText("Hello"), c.Text);
    EXPECT_EQ(table.DefaultFont(), c.Font);
    EXPECT_EQ(table.RichDefaultFont(), c.RichFont);
    EXPECT_EQ(table.LocalizationText("Missing"), "");
  }
  // TextEN hands back the stored text with its [r] marker still in place, unlike LocalizationText.
  EXPECT_EQ(LocalizationTable(text).TextEN("Hello"), "Hi[r]there");
  engine::PlayerPrefs::Close();
}

// LoadJson returns the cached table when there is one and otherwise reads the file. A failed load
// throws, where LoadAsset ends with a null, so a caller has to expect an exception.
TEST_F(TableTest, LoadJsonLoadsATableOnceAndCachesOnlyGoodOnes) {
  ExpectErrors();
  Add("Assets/Table/DogTable.json", R"({"Default": {"Asset": "1001_shiba"}})");
  Add("Assets/Table/ItemTable.json", R"({"Hat": {"Type": "head"}})");
  Open();

  // Two loads in the same frame each get a table; the first to finish is the cached one.
  auto first = Start(ResourceStation::LoadJson<DogTable>());
  auto second = Start(ResourceStation::LoadJson<DogTable>());
  // Two files in flight for one table: the second request does not join the first, because nothing
  // is cached until a load has finished.
  EXPECT_EQ(store->InFlight(), 2u);
  ASSERT_TRUE(StepUntil([&] { return first->done && second->done; }));
  ASSERT_TRUE(first->value && *first->value && second->value && *second->value);
  EXPECT_NE(*first->value, *second->value);
  EXPECT_EQ((*first->value)->Asset("Default"), "1001_shiba");

  auto cached = Start(ResourceStation::LoadJson<DogTable>());
  ASSERT_TRUE(cached->done);
  EXPECT_EQ(store->InFlight(), 0u);
  // The same pointer as the first result, so the second load did not replace the cached table.
  EXPECT_EQ(*cached->value, *first->value);

  // Malformed and missing files fault, cache nothing, and are tried again next time.
  const struct {
    // A pointer to an instance of LoadAsBase, so each attempt can start a fresh task; a task
    // already run could not be used again.
    engine::Task<std::shared_ptr<ITableBase>> (*Load)();
    const char* Message;
  } failures[] = {
      {&LoadAsBase<ItemTable>, "ItemTable.json: row Hat: field Type: expected an integer from 0 to 255"},
      {&LoadAsBase<ValueTable>, "Assets/Table/ValueTable.json"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.Message);
    // The second attempt is the real check: had the first failure left an entry behind, this load
    // would end at once or report something else.
    for (int attempt = 0; attempt < 2; ++attempt) {
      auto out = Start(f.Load());
      EXPECT_FALSE(out->done);  // not cached: it goes to the store
      ASSERT_TRUE(Finish(out));
      EXPECT_FALSE(out->value);
      EXPECT_THAT(out->error, HasSubstr(f.Message));
    }
  }
}

}  // namespace
}  // namespace game
