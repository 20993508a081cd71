-- Fails at run time after printing one line.
print("before the error")
error("deliberate failure")
