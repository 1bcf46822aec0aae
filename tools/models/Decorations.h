#pragma once
// Decorations for the dog's head, cloak and body. The look comes from the words of the
// decoration's asset name ("Head_PartyHat": party hat), with a fallback per slot; each
// one is fitted to a dog: its origin is the dog's joint for the slot, so that it sits
// right when placed under Joint_Head, Joint_Cloak or Joint_Body.
#include <string>
#include <string_view>
#include <vector>

#include "Dogs.h"
#include "Gltf.h"

namespace tools {

enum class Slot { Head = 0, Cloak = 1, Body = 2 };

// "Head_PartyHat" -> {"head", "party", "hat"}.
std::vector<std::string> NameWords(std::string_view asset);

// The style the words pick for the slot ("party_hat", ...); a slot's fallback when none fits.
std::string DecorationStyle(Slot slot, const std::vector<std::string>& words);

// The decoration under a new root node named rootName. Returns the root.
int BuildDecoration(Document& doc, const std::string& rootName, std::string_view asset, Slot slot, const DogShape& dog);

}  // namespace tools
