#pragma once
// The app store's page of an app. On a phone its link opens the store app on the game's
// page; it goes through Application::OpenURL, which on this desktop build (with no store
// app to hand it to) logs the link it would open.
#include <string>

namespace engine {

class StorePage {
 public:
  // The store's link to the details page of the app with this package identifier.
  static std::string DetailsLink(const std::string& packageId);
  // Opens the details page of the app with this package identifier.
  static void OpenDetails(const std::string& packageId);
};

}  // namespace engine
