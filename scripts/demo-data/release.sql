-- Order management, as shipped with the release: the schema the application expects.
-- production.sql, run on top of it, makes the drifted copy of the production server.

CREATE TABLE customers (
    id          INTEGER PRIMARY KEY,
    customer_no VARCHAR(20)  NOT NULL,
    name        VARCHAR(100) NOT NULL,
    email       VARCHAR(100),
    phone       VARCHAR(30),
    fax         VARCHAR(30),
    created_at  DATETIME     NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE UNIQUE INDEX ux_customers_no ON customers (customer_no);

CREATE TABLE addresses (
    id          INTEGER PRIMARY KEY,
    customer_id INTEGER      NOT NULL REFERENCES customers (id),
    kind        VARCHAR(10)  NOT NULL,
    street      VARCHAR(100) NOT NULL,
    zip         VARCHAR(10)  NOT NULL,
    city        VARCHAR(60)  NOT NULL,
    country     CHAR(2)      NOT NULL DEFAULT 'DE'
);
CREATE INDEX ix_addresses_customer ON addresses (customer_id);

CREATE TABLE products (
    id          INTEGER PRIMARY KEY,
    sku         VARCHAR(32)   NOT NULL,
    name        VARCHAR(100)  NOT NULL,
    description TEXT,
    unit_price  DECIMAL(10,2) NOT NULL,
    active      BOOLEAN       NOT NULL DEFAULT 1
);
CREATE UNIQUE INDEX ux_products_sku ON products (sku);

CREATE TABLE orders (
    id          INTEGER PRIMARY KEY,
    customer_id INTEGER       NOT NULL REFERENCES customers (id),
    order_date  DATE          NOT NULL,
    status      VARCHAR(20)   NOT NULL DEFAULT 'neu',
    total       DECIMAL(12,2) NOT NULL DEFAULT 0
);
CREATE INDEX ix_orders_customer ON orders (customer_id);
CREATE INDEX ix_orders_status ON orders (status);

CREATE TABLE order_items (
    order_id    INTEGER       NOT NULL REFERENCES orders (id),
    line_no     INTEGER       NOT NULL,
    product_id  INTEGER       NOT NULL REFERENCES products (id),
    quantity    INTEGER       NOT NULL,
    unit_price  DECIMAL(10,2) NOT NULL,
    PRIMARY KEY (order_id, line_no)
);
CREATE INDEX ix_order_items_product ON order_items (product_id);

CREATE TABLE invoices (
    id          INTEGER PRIMARY KEY,
    invoice_no  INTEGER       NOT NULL,
    order_id    INTEGER       NOT NULL REFERENCES orders (id),
    issued_at   DATE          NOT NULL,
    amount      DECIMAL(12,2) NOT NULL
);
CREATE UNIQUE INDEX ux_invoices_no ON invoices (invoice_no);

CREATE TABLE shipments (
    id          INTEGER PRIMARY KEY,
    order_id    INTEGER     NOT NULL REFERENCES orders (id),
    carrier     VARCHAR(40) NOT NULL,
    tracking_no VARCHAR(40),
    shipped_at  DATETIME
);
CREATE INDEX ix_shipments_order ON shipments (order_id);

CREATE VIEW v_open_orders AS
    SELECT o.id, o.order_date, c.name AS customer, o.total
    FROM orders o JOIN customers c ON c.id = o.customer_id
    WHERE o.status IN ('neu', 'in Arbeit');

INSERT INTO customers (id, customer_no, name, email, phone) VALUES
    (1, 'K-1001', 'Bäckerei Hoffmann', 'info@baeckerei-hoffmann.example', '+49 30 1234567'),
    (2, 'K-1002', 'Elektro Schulz GmbH', 'einkauf@elektro-schulz.example', '+49 40 7654321');
INSERT INTO products (id, sku, name, unit_price) VALUES
    (1, 'MEHL-550-25', 'Weizenmehl Type 550, 25 kg', 18.90),
    (2, 'KABEL-NYM-3x15', 'Mantelleitung NYM-J 3x1,5, 50 m', 39.50);
INSERT INTO orders (id, customer_id, order_date, status, total) VALUES
    (1, 1, '2026-11-02', 'neu', 94.50), (2, 2, '2026-11-03', 'versandt', 79.00);
INSERT INTO order_items VALUES (1, 1, 1, 5, 18.90), (2, 1, 2, 2, 39.50);
