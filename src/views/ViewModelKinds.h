#pragma once

// The model-kind tests of the measurement views, in one place: where a
// view's behaviour depends on the kind of its instrument rather than on
// what the model object answers.
namespace viewkinds {

// The numeric view's models: those that the engine reads numeric items
// from, i.e. whose driver registered a prime-block layout (every QX model
// but the QX110 and QX130; not the power scope).
bool HasNumericView(int kind);
// The vector view's traces: one on the QX600 family, two elsewhere.
int VectorTraceCount(int kind);
// The families whose delta functions ("⊿F1" to "⊿F4") are read from the
// delta computation's wiring groups (QX600 and QX8500 families).
bool HasDeltaFunctionGroups(int kind);

}  // namespace viewkinds
