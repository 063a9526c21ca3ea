/*
 * Builds, while compiling, one hash table from each distinct word of all the fixed lists to the
 * mask of the lists that hold it. kLists pairs each list's bit with its members, in bit order.
 * kMembership merges repeated words, ORs their masks and places each word's index in an
 * open-addressed slot array. kMembershipTable wraps that data in a StringTable that WordLists::get
 * hands out. word_list_members finds a list's members from its bit position.
 */
#include "semantics/word_lists.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <iterator>

namespace lisanet {
namespace {

// Every list is plain data, written once here; the compiler turns them into one hash table.

// "سنتيم" is a unit word too; the currency rule is tried first, so it reads as money.
constexpr std::string_view CURRENCY_WORDS[] = {"درهم",  "دراهم", "ديرهم", "أورو", "يورو",
                                               "دولار", "فرنك",  "سنتيم", "دورو"};

// Members with a space are kept as written, though no single token can equal them.
constexpr std::string_view UNIT_WORDS[] = {
    "كيلو",       "غيكتو",    "غرام",      "ليطر",     "ليتر",         "ميطرو",    "متر",
    "سونتيميطرو", "سنتيمتر",  "كيلوميطرو", "كيلومتر",  "كانطار",       "كنتار",    "درجة",
    "درجات",      "جيغا",     "جيجا",      "كلم",      "فولت",         "فولط",     "لتر",
    "واط",        "ملم",      "ميترو",     "سم",       "كيلوغرام",     "هكتار",    "طن",
    "طنان",       "قدم",      "هرتز",      "مل",       "ميليلتر",      "ميغا",     "ميغابيكسل",
    "أمتار",      "مليمتر",   "سنتيميطرو", "أمبير",    "ميلي أمبير",   "كيلووات",  "مليم",
    "سنتيم",      "أونصة",    "أونس",      "مربع",     "كيلومتر مربع", "ميل",      "كيلوهرتز",
    "ميغاهرتز",   "غيغاهرتز", "بايت",      "كيلوبايت", "ميغابايت",     "غيغابايت", "تيرابايت"};

constexpr std::string_view TIME_UNIT_WORDS[] = {"ساعة",   "ساعات", "ساعه",  "سوايع", "ساعتين",
                                                "ساعدين", "دقيقة", "دقائق", "دقايق", "مينيت",
                                                "دايقي",  "ثانية", "ثواني"};

constexpr std::string_view DAY_PERIOD_WORDS[] = {"الصباح", "الليل", "العشية", "النهار", "العصر",
                                                 "مساء",   "مساءً",  "صباحا",  "صباحاً",  "ليلا",
                                                 "ليلاً",   "ظهرا",  "ظهراً",   "عصرا",   "عصراً"};

constexpr std::string_view SUFFIXED_DAY_PERIOD_WORDS[] = {"دالليل",  "دلليل",  "دالصباح", "دصباح",
                                                          "دالعشية", "دلعشية", "دالنهار", "دنهار"};

// Four of these are ordinal words too; the clock-hour rule runs first and keeps them from
// ever being read as ordinals.
constexpr std::string_view CLOCK_HOUR_WORDS[] = {
    "الوحدة",  "الواحدة",  "الجوج",   "الثنين", "التلاتة", "الثلاثة", "الربعة",
    "الرابعة", "الخمسة",   "الخامسة", "الستة",  "السادسة", "السبعة",  "السابعة",
    "الثمنية", "الثمانية", "التمنية", "التسعة", "التسعود", "العشرة",  "الحداش"};

// Relative days, month names in their regional forms, weekdays, Hijri months.
constexpr std::string_view DATE_WORDS[] = {
    "اليوم",   "غدوة",     "البارح",   "أمس",      "غدا",      "بكرا",  "يناير",  "فيفري",
    "فبراير",  "مارس",     "أبريل",    "ماي",      "مايو",     "يونيو", "يوليو",  "يوليوز",
    "غشت",     "أغشت",     "شتنبر",    "سبتمبر",   "أكتوبر",   "نونبر", "نوفمبر", "دجنبر",
    "ديسمبر",  "شتنبير",   "شتمبر",    "جانفي",    "جونفيي",   "جوان",  "جويلية", "ديسامبر",
    "ديسومبر", "دوجنبير",  "دوجمبر",   "دجمبر",    "نوبمبر",   "ابريل", "الجمعة", "السبت",
    "الأحد",   "الاثنين",  "الخميس",   "الثلاثاء", "الأربعاء", "الحد",  "التنين", "لثنين",
    "اللثنين", "الاربعا",  "الاربعاء", "رمضان",    "شوال",     "شعبان", "محرم",   "ربيع",
    "جمادى",   "ذو الحجة", "تموز"};

constexpr std::string_view DURATION_WORDS[] = {
    "سنين",  "سنوات", "سنة", "سنه",  "عام",  "عاما",  "عامين", "شهر",    "شهور",   "أشهر",
    "شهرين", "شهري",  "يوم", "أيام", "يوما", "يومين", "أسبوع", "أسابيع", "سيمانة", "سيمانات"};

constexpr std::string_view CARDINAL_WORDS[] = {
    "واحد",   "واحدة", "جوج",  "إثنين", "تلاتة",  "ربعة",  "خمسة",  "ستة",  "سبعة",
    "تمنية",  "تسعة",  "عشرة", "عشرين", "تلاتين", "ربعين", "خمسين", "ستين", "سبعين",
    "تمانين", "تسعين", "مية",  "ألف",   "الف",    "مليون", "صفر"};

constexpr std::string_view ORDINAL_WORDS[] = {
    "أول",       "أولا",    "أولاً",     "أولى",    "لول",      "لولة",      "تاني",   "تانية",
    "تانيا",     "تالت",    "تالتة",    "رابع",    "رابعا",    "خامس",      "سادس",   "سابع",
    "تامن",      "تاسع",    "عاشر",     "ثاني",    "ثانيا",    "ثالث",      "ثالثا",  "الأخيرة",
    "اللول",     "اللولة",  "اللولى",   "اللولين", "اللولاني", "اللولانية", "الأول",  "الأولى",
    "الثاني",    "الثانية", "التاني",   "التانية", "الثالث",   "الثالثة",   "التالت", "التالتة",
    "الرابع",    "الرابعة", "الخامس",   "الخامسة", "السادس",   "السادسة",   "السابع", "السابعة",
    "الثامن",    "الثامنة", "التاسع",   "التاسعة", "العاشر",   "العاشرة",   "الاول",  "الاولى",
    "السانكيام", "سانكيام", "الدوزيام", "دوزيام",  "السيزيام", "سيزيام"};

// In the chat profile, a word labelled as a fraction through this list keeps the label only next
// to a count.
constexpr std::string_view FRACTION_WORDS[] = {"نص",  "تلت", "ثلث", "ربع", "خمس",
                                               "سدس", "سبع", "تمن", "تسع", "عشر"};

constexpr std::string_view ADDRESS_WORDS[] = {"زنقة", "شارع", "حي", "عمارة", "باب", "رقم", "دوار"};

// The fixed words of single rules.
constexpr std::string_view PERCENT_WORDS[] = {"بالمئة", "بالميت"};

// Tried by the rule for a number or time before these words, and also as a follower that lets a
// clock-hour word read as a time.
constexpr std::string_view TIME_FRACTION_WORDS[] = {"ونص",  "وربع", "وثلث",
                                                    "وونص", "وتلت", "وقسمين"};

constexpr std::string_view GENITIVE_PARTICLES[] = {"د", "ديال"};

constexpr std::string_view HOUR_WORDS[] = {"الساعة", "الساعه"};

constexpr std::string_view MIDNIGHT_WORDS[] = {"منتصف"};

constexpr std::string_view MIDNIGHT_FOLLOWERS[] = {"ليلة", "الليل", "النهار"};

// "فـ" and "لـ" carry the tatweel, and members compare byte for byte, so "ف" and "فـ" are separate
// members.
constexpr std::string_view BEFORE_CLOCK_HOUR_WORDS[] = {"ف",  "مع", "من",  "في",
                                                        "فـ", "لـ", "إلى", "حتى"};

// Pairs one list bit with a view of its static member array, so the entry never owns the words.
struct ListEntry {
  WordList list;
  std::span<const std::string_view> members;
};

constexpr ListEntry kLists[] = {
    {kCurrencyWords, CURRENCY_WORDS},
    {kUnitWords, UNIT_WORDS},
    {kTimeUnitWords, TIME_UNIT_WORDS},
    {kDayPeriodWords, DAY_PERIOD_WORDS},
    {kSuffixedDayPeriodWords, SUFFIXED_DAY_PERIOD_WORDS},
    {kClockHourWords, CLOCK_HOUR_WORDS},
    {kDateWords, DATE_WORDS},
    {kDurationWords, DURATION_WORDS},
    {kCardinalWords, CARDINAL_WORDS},
    {kOrdinalWords, ORDINAL_WORDS},
    {kFractionWords, FRACTION_WORDS},
    {kAddressWords, ADDRESS_WORDS},
    {kPercentWords, PERCENT_WORDS},
    {kTimeFractionWords, TIME_FRACTION_WORDS},
    {kGenitiveParticles, GENITIVE_PARTICLES},
    {kHourWords, HOUR_WORDS},
    {kMidnightWords, MIDNIGHT_WORDS},
    {kMidnightFollowers, MIDNIGHT_FOLLOWERS},
    {kBeforeClockHourWords, BEFORE_CLOCK_HOUR_WORDS},
};
// One entry per WordList bit; adding a bit without adding its entry here stops the build.
static_assert(std::size(kLists) == kWordListCount);

// Entry i must carry bit 1 << i, so moving an entry without its bit fails to compile instead of
// making word_list_members return the wrong list.
constexpr bool lists_in_bit_order() {
  for (std::size_t i = 0; i < std::size(kLists); ++i) {
    if (kLists[i].list != (1u << i)) return false;
  }
  return true;
}
static_assert(lists_in_bit_order(), "word_list_members indexes kLists by bit position");

// Counts repeated words once per list (for example "سنتيم" is counted twice), so this is an upper
// bound on the distinct words that sizes the arrays below.
constexpr std::size_t kMemberCount = [] {
  std::size_t n = 0;
  for (const ListEntry& entry : kLists) n += entry.members.size();
  return n;
}();

// The smallest power of two at least twice the member count. The table is then at most half full,
// so a probe always reaches an empty slot, and a mask with kSlotCount - 1 replaces a modulo. For
// example, 300 members would give 1024 slots.
constexpr std::size_t kSlotCount = [] {
  std::size_t n = 1;
  while (n < 2 * kMemberCount) n *= 2;
  return n;
}();

// Every distinct member with the mask of its lists, hashed into slots, all by the compiler.
struct Membership {
  // Only the first size entries of words and masks are filled; the rest stay empty views and zero
  // masks.
  std::array<std::string_view, kMemberCount> words{};
  std::array<std::uint32_t, kMemberCount> masks{};
  std::array<std::uint32_t, kSlotCount> slots{};
  std::size_t size = 0;
  // Byte length of the longest distinct word, handed to the table.
  std::size_t longest = 0;
};

// The duplicate search is quadratic, but it runs only while compiling.
constexpr Membership kMembership = [] {
  Membership m;
  for (const ListEntry& entry : kLists) {
    for (std::string_view word : entry.members) {
      std::size_t i = 0;
      while (i < m.size && m.words[i] != word) ++i;
      if (i == m.size) {
        m.words[m.size++] = word;
        m.longest = std::max(m.longest, word.size());
      }
      // A repeated word keeps its first index and gains the bit of each further list, so "سنتيم"
      // ends with kCurrencyWords | kUnitWords, and "الرابعة" with kClockHourWords | kOrdinalWords.
      m.masks[i] |= entry.list;
    }
  }
  // A slot holds an index into words and masks, or kEmptySlot when free.
  for (std::uint32_t& slot : m.slots) slot = kEmptySlot;
  for (std::uint32_t i = 0; i < m.size; ++i) {
    // fnv1a picks the home slot; linear probing moves to the next slot on a collision, wrapping
    // past the last one through the mask.
    std::size_t s = fnv1a(m.words[i]) & (kSlotCount - 1);
    while (m.slots[s] != kEmptySlot) s = (s + 1) & (kSlotCount - 1);
    m.slots[s] = i;
  }
  return m;
}();

// The spans cover only the distinct words, not the unused tail of the arrays.
constexpr StringTable<std::uint32_t> kMembershipTable(
    std::span<const std::string_view>(kMembership.words.data(), kMembership.size),
    std::span<const std::uint32_t>(kMembership.masks.data(), kMembership.size), kMembership.slots,
    kMembership.longest);

}  // namespace

std::span<const std::string_view> word_list_members(WordList list) {
  // kLists is in bit order, so the bit's position is the list's index.
  const int index = std::countr_zero(static_cast<std::uint32_t>(list));
  // Zero, a value with several bits, or a bit past the last list gives an empty span. For example,
  // kUnitWords (1u << 1) gives index 1 and UNIT_WORDS.
  if (std::popcount(static_cast<std::uint32_t>(list)) != 1 || index >= kWordListCount) return {};
  return kLists[index].members;
}

const WordLists& WordLists::get() {
  // A constexpr local is built while compiling, so no initialization runs on the first call; get
  // is a member, so it may use the private constructor.
  static constexpr WordLists lists(kMembershipTable);
  return lists;
}

}  // namespace lisanet
