// A test fixture set up outside a test run, for the fuzz targets: the fixture's own SetUp
// before the steps and its TearDown after them.
#pragma once

#include <gtest/gtest.h>

template <class fixture> class fuzz_session : public fixture {
  public:
    fuzz_session() { this->SetUp(); }
    ~fuzz_session() override { this->TearDown(); }
    fuzz_session(const fuzz_session&) = delete;
    fuzz_session& operator=(const fuzz_session&) = delete;

  private:
    void TestBody() override {}
};
