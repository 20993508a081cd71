-- Printed lines go to the host's standard output.
print("hello from lua 中文 " .. (1 + 2))
