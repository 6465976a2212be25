-- The production server's history after the release: run on top of release.sql, these are the
-- fixes that were applied there by hand and never made it back into the release.
PRAGMA foreign_keys = OFF;
PRAGMA legacy_alter_table = ON;
BEGIN;

-- Long e-mail addresses: the column was widened by rebuilding the table, and the fax number
-- was dropped on the way.
CREATE TABLE customers_new (
    id          INTEGER PRIMARY KEY,
    customer_no VARCHAR(20)  NOT NULL,
    name        VARCHAR(100) NOT NULL,
    email       VARCHAR(255),
    phone       VARCHAR(30),
    created_at  DATETIME     NOT NULL DEFAULT CURRENT_TIMESTAMP
);
INSERT INTO customers_new SELECT id, customer_no, name, email, phone, created_at FROM customers;
DROP TABLE customers;
ALTER TABLE customers_new RENAME TO customers;
CREATE UNIQUE INDEX ux_customers_no ON customers (customer_no);

-- Invoice numbers became text ("R-2026-0001") for the new accounting export.
CREATE TABLE invoices_new (
    id          INTEGER PRIMARY KEY,
    invoice_no  VARCHAR(20)   NOT NULL,
    order_id    INTEGER       NOT NULL REFERENCES orders (id),
    issued_at   DATE          NOT NULL,
    amount      DECIMAL(12,2) NOT NULL
);
INSERT INTO invoices_new SELECT * FROM invoices;
DROP TABLE invoices;
ALTER TABLE invoices_new RENAME TO invoices;
CREATE UNIQUE INDEX ux_invoices_no ON invoices (invoice_no);

-- A data import rebuilt the SKU index without its unique flag.
DROP INDEX ux_products_sku;
CREATE INDEX ux_products_sku ON products (sku);

-- The order history page wanted the order date in the customer index.
DROP INDEX ix_orders_customer;
CREATE INDEX ix_orders_customer ON orders (customer_id, order_date);

-- Shipping moved to the carrier's portal; the table went, a reporting view came.
DROP TABLE shipments;
CREATE VIEW v_customer_revenue AS
    SELECT c.customer_no, c.name, SUM(o.total) AS revenue
    FROM customers c JOIN orders o ON o.customer_id = c.id
    GROUP BY c.customer_no, c.name;

INSERT INTO customers (id, customer_no, name, email) VALUES
    (3, 'K-1003', 'Gärtnerei Lindenblüte', 'bestellung@lindenbluete.example');
INSERT INTO invoices VALUES (1, 'R-2026-0001', 2, '2026-11-04', 79.00);

COMMIT;
