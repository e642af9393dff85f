#pragma once

namespace velmora {

// A step boundary. Every platform service calls step() before it does its
// work; the keyboard uses it to run function-key handlers between steps.
// step() may throw (a handler that transfers the flow): services call it
// before they change anything.
class StepHook {
 public:
  virtual void step() = 0;
  // Says that the host has just been given time or a chance to take input
  // (a wait, hold, tone or mouse read). Whoever calls the host so calls
  // this.
  virtual void hostHadTime() {}
  // False only while step() would certainly do nothing (no key to take, no
  // handler to run): a service may then leave the call out. A plain member,
  // so the common case costs one load and no virtual call.
  bool stepWanted() const { return stepWanted_; }

 protected:
  ~StepHook() = default;
  void setStepWanted(bool wanted) { stepWanted_ = wanted; }

 private:
  bool stepWanted_ = true;
};

}  // namespace velmora
