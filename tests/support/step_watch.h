#pragma once
// A step boundary a test can look through. Installed in place of the
// keyboard on a program's screen and files, it runs `look` at every step of
// those services (before the service does its work), then the keyboard's
// own step: the state and the screen between two steps, which the redraw
// that ends many flows would hide.
#include <functional>
#include <utility>

#include "shell/program.h"

namespace velmora::support {

class StepWatch {
 public:
  enum class Service { Screen, Files };
  using Look = std::function<void(Service)>;

  StepWatch(Program& p, Look look)
      : p_(p),
        look_(std::move(look)),
        screen_(*this, Service::Screen),
        files_(*this, Service::Files) {
    p.screen.setStepHook(&screen_);
    p.files.setStepHook(&files_);
  }
  StepWatch(const StepWatch&) = delete;
  StepWatch& operator=(const StepWatch&) = delete;
  ~StepWatch() {
    p_.screen.setStepHook(&p_.keyboard);
    p_.files.setStepHook(&p_.keyboard);
  }

 private:
  class Hook : public StepHook {
   public:
    Hook(StepWatch& watch, Service service) : watch_(watch), service_(service) {}
    void step() override {
      watch_.look_(service_);
      watch_.p_.keyboard.step();
    }
    void hostHadTime() override { watch_.p_.keyboard.hostHadTime(); }

   private:
    StepWatch& watch_;
    Service service_;
  };

  Program& p_;
  Look look_;
  Hook screen_, files_;
};

}  // namespace velmora::support
