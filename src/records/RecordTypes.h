#pragma once

// Registers the record layer's asset classes (GameConfig) by name. Idempotent.
void RegisterRecordTypes();
