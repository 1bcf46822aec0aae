/*
 * Builds a market link from a package id, appended as given, and passes it to
 * Application::OpenURL.
 */
#include "platform/services/StorePage.h"

#include "platform/app/Application.h"

namespace engine {

std::string StorePage::DetailsLink(const std::string& packageId) { return "market://details?id=" + packageId; }

void StorePage::OpenDetails(const std::string& packageId) { Application::OpenURL(DetailsLink(packageId)); }

}  // namespace engine
