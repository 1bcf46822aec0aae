#pragma once
// The pictures of the three atlases and the drawing helpers they share.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Atlas.h"
#include "Raster.h"
#include "Text.h"

namespace sprites {

// A localized badge's text in each language ("EN", "ZH_TW", "ZH_CH", "JA" -> text).
using LocalTexts = std::map<std::string, std::string>;

// The sprite names of one localized badge in each language (the localized sprite table's row).
using LocalNames = std::map<std::string, std::string>;

struct Badge {
  std::string key;   // its row in the localized sprite table: "Grade_Fail", "Logo"...
  LocalNames names;  // language -> sprite name
  LocalTexts texts;  // language -> text
};

// The badges the UI atlas has art for: localized sprite table row -> localization row.
struct BadgeKind {
  const char* key;
  const char* textId;
};
inline constexpr BadgeKind kBadgeKinds[] = {
    {"Grade_Fail", "Grade_Fail"}, {"Grade_OK", "Grade_OK"},
    {"Grade_Good", "Grade_Good"}, {"Grade_Super", "Grade_Super"},
    {"NewBest", "Main_NewBest"},  {"OutOfPower", "Main_OutOfPower"},
    {"Logo", "AppName"},
};

// Draws one sprite; jobs share nothing, so they may run on several threads at once.
using SpriteJob = std::function<SpriteArt()>;
// The job that draws a sprite of that name (border: the slices of a stretching one).
SpriteJob Job(std::string name, std::function<Canvas()> draw, std::array<int, 4> border = {});

// Everything of the UI atlas but the localized badges, in atlas order.
std::vector<SpriteJob> UiSprites();
// The avatar screen's pictures (part of the UI atlas): button frames, empty-slot icons,
// the counter plate, the row's cells and marks.
std::vector<SpriteJob> AvatarSprites();
// The settings' ghost switch (on, off), kept with the dogs' pictures in the dog atlas,
// as the UI atlas is full.
std::vector<SpriteJob> GhostSwitchSprites();
// One job per language of a badge, its text prepared here (SDL_ttf stays on the calling
// thread); false, with the reason, when a text renders nothing.
bool BadgeJobs(Fonts& fonts, const Badge& badge, std::vector<SpriteJob>& out, std::string& error);

// A dog's portrait: its breed is found from the words of its id and asset name, as the
// 3D model's is.
SpriteArt DrawDogPortrait(const std::string& spriteName, const std::string& breedText);

// A decoration's picture (slot 0 head, 1 cloak, 2 body), its style and colours taken
// from the asset name's words, as the 3D model's are.
SpriteArt DrawDecoration(const std::string& asset, int slot);

// The offline popup's picture: a sleepy moon in a night sky over a pile of coins.
Canvas DrawOfflineNight();

// The house video's pictures: the starter dog flying on its jetpack, a cloud, and the
// countdown's round badge.
Canvas DrawVideoDog();
Canvas DrawVideoCloud();
Canvas DrawVideoRing();

// ---------------------------------------------------------------------------------------
// Shared helpers

// The pressed look (darker) and the inactive look (grey) of a drawn button.
enum class Look { Normal, Pressed, Inactive };
void ApplyLook(Canvas& c, Look look);
const char* LookSuffix(Look look);  // "", "_Pressed", "_Inactive"

// A slab's colours: the highlight, the face, the lip under it and the dark rim.
struct Colours {
  uint32_t light, base, lip, rim;
};
// A rounded, glossy cartoon slab (the buttons' and tiles' body) filling outer.
void Slab(Canvas& c, Box outer, float radius, const Colours& k, Look look, float lip = 8.0f);

// A five-pointed star with a dark rim.
void DrawStar(Canvas& c, V2 centre, float r, float deg, Rgba fill, Rgba rim);
// A sparkle: a four-pointed glint.
void DrawSparkle(Canvas& c, V2 centre, float r, Rgba colour);
// A paw print (main pad and four toes) filling a box of about size x size.
Shape PawShape(V2 centre, float size);

}  // namespace sprites
