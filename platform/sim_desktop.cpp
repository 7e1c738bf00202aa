// TODO(platform): the simulated desktop.
