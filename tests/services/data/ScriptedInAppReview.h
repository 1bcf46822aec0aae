#pragma once
// An in-app review that the test plays: each step answers, a frame after it was asked,
// with the error code the test sets, and the calls are written down ("request",
// "launch").
//
//   auto* review = ScriptedInAppReview::Install();   // until Uninstall()
//   review->LaunchError = engine::ReviewErrorCode::InternalError;
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routines.h"
#include "platform/services/InAppReview.h"

namespace services_test {

class ScriptedInAppReview final : public engine::InAppReviewService {
 public:
  static ScriptedInAppReview* Install() {
    auto service = std::make_unique<ScriptedInAppReview>();
    ScriptedInAppReview* raw = service.get();
    engine::InAppReview::SetService(std::move(service));
    return raw;
  }
  static void Uninstall() { engine::InAppReview::SetService(nullptr); }

  engine::ReviewErrorCode RequestError = engine::ReviewErrorCode::NoError;
  engine::ReviewErrorCode LaunchError = engine::ReviewErrorCode::NoError;
  std::vector<std::string> Calls;

  engine::Task<engine::ReviewRequest> RequestReviewInfo() override {
    Calls.push_back("request");
    return Request(RequestError);
  }
  engine::Task<engine::ReviewErrorCode> LaunchReviewFlow(std::shared_ptr<const engine::ReviewInfo> info) override {
    Calls.push_back(info ? "launch" : "launch without information");
    return Launch(LaunchError);
  }

 private:
  static engine::Task<engine::ReviewRequest> Request(engine::ReviewErrorCode error) {
    co_await engine::NextFrame();
    engine::ReviewRequest request{error, nullptr};
    if (error == engine::ReviewErrorCode::NoError) request.Info = std::make_shared<engine::ReviewInfo>();
    co_return request;
  }
  static engine::Task<engine::ReviewErrorCode> Launch(engine::ReviewErrorCode error) {
    co_await engine::NextFrame();
    co_return error;
  }
};

}  // namespace services_test
