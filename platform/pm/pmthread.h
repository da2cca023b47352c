// Registration of a thread with the window system, released on every way out.
#pragma once
#include "platform/pm/pm.h"

class PmThreadRegistration {
 public:
  PmThreadRegistration() : hab_(WinInitialize(0)), hmq_(WinCreateMsgQueue(hab_, 0)) {}
  ~PmThreadRegistration() {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  PmThreadRegistration(const PmThreadRegistration&) = delete;
  PmThreadRegistration& operator=(const PmThreadRegistration&) = delete;
  HAB hab() const { return hab_; }

 private:
  HAB hab_;
  HMQ hmq_;
};
