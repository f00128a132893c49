// For headers that specialise FieldCodec for their own types (declarations only).
#pragma once

namespace engine {

class DataValue;
class LoadContext;

template <class F, class Enable = void>
struct FieldCodec;  // specialised per field type: static Result<void> Read(DataValue, F&,
                    // LoadContext&)

}  // namespace engine
