#pragma once

// Registers the analytics components and the "Settings" asset class. Idempotent.
void RegisterAnalyticsTypes();

// Test isolation only: forgets every once-per-process instance and the stand-in SDKs' state, as
// if the process had just started.
void ResetAnalyticsForTests();
