// SDL desktop backend.
